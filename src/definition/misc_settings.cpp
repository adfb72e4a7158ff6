/*
 * Reads the miscellaneous section into the settings. A first pass picks up only the audio flags;
 * the full pass resets its lists and defaults, then reads each line as a plain setting or hands it
 * to a block or line reader. The task scheduler and ACL block readers take the index of the
 * opening line and return that of the closing line, which the caller's loop steps past, so a
 * block's lines are never read as plain settings. File associations and rights items are parsed
 * from whole lines located by substring. A missing or too distant closing line ends in FailBox.
 */
#include "core/number.h"
#include "core/text.h"
#include "definition/setting_value.h"
#include "definition/settings_reader_detail.h"

namespace zev::detail {

namespace {

constexpr int kTaskBlockMaxLines = 79;
// Same rule as above: an ACL block's closing line must lie within 15 lines after its opening.
constexpr int kAclBlockMaxLines = 14;

// The text after `tag` (not trimmed) when the tag follows `from`; npos-safe.
std::size_t FindAfter(const std::wstring& upper, std::wstring_view tag, std::size_t from) {
    // Returns the position of `tag` at or after `from`. An npos `from` yields npos rather than a
    // search from the start.
    return from == std::wstring::npos ? std::wstring::npos : upper.find(tag, from);
}

} // namespace

void SettingsReader::ReadFirstPassMiscellaneous() {
    const auto range = definition_.SectionLines(Area::Miscellaneous);
    for (int i = range.first; i <= range.last; ++i) {
        const std::wstring& line = definition_.Line(i);
        // Only the audio flags are read in this pass; every other setting waits for
        // ReadMiscellaneous.
        if (auto v = SettingText(line, L"AUDIOLOOP:"))
            settings_.AUDIOLOOP = SettingFlag(*v);
        if (auto v = SettingText(line, L"AUDIOPLAY:"))
            settings_.AUDIOPLAY = SettingFlag(*v);
    }
}

void SettingsReader::ReadMiscellaneous() {
    Settings& s = settings_;
    s.OPENPROGRAM.clear();
    s.OPENREADME.clear();
    // Fields reset here take these defaults when the section lacks their line. Settings not reset
    // here keep whatever value they held before.
    s.INSTALLIU = true;
    s.INSTALLINTERMEDIARY = false;
    s.TaskItems.clear();
    s.AclItems.clear();
    s.RightsItems.clear();
    s.FileAssociations.clear();

    const auto range = definition_.SectionLines(Area::Miscellaneous);
    for (int i = range.first; i <= range.last; ++i) {
        const std::wstring& line = definition_.Line(i);
        const std::wstring upper = ToUpper(Trim(line));
        // Block openers are tested before any setting on the same line, and the returned closing
        // index makes the loop resume after the block.
        if (upper.find(L"TASKSCHEDULERITEM:") != std::wstring::npos) {
            i = ReadTaskBlock(i, range.last);
            continue;
        }
        if (upper.find(L"ACLITEM:") != std::wstring::npos) {
            i = ReadAclBlock(i, range.last);
            continue;
        }
        if (auto v = SettingText(line, L"OPENPROGRAM:")) {
            // For "app.exe <UNCHECKED>" the program is "app.exe" and its checkbox starts
            // unchecked. Without the tag it starts checked.
            const std::size_t tag = ToUpper(*v).find(L"<UNCHECKED>");
            s.OPENPROGRAM = Trim(v->substr(0, tag));
            s.OpenProgramChecked = tag == std::wstring::npos;
        }
        if (auto v = SettingText(line, L"OPENREADME:")) {
            const std::size_t tag = ToUpper(*v).find(L"<UNCHECKED>");
            s.OPENREADME = Trim(v->substr(0, tag));
            s.OpenReadmeChecked = tag == std::wstring::npos;
        }
        if (auto v = SettingText(line, L"OPENURLINSTALL:")) {
            const std::size_t tag = ToUpper(*v).find(L"<RANDOM>");
            // The URL is kept untrimmed. After the eight characters of "<RANDOM>", the leading
            // number gives the draw range: "<RANDOM>5" calls drawRandom(5), and the URL survives
            // only a draw of 1. A range below 1, or no drawRandom, keeps the URL.
            s.OPENURLINSTALL = v->substr(0, tag);
            if (tag != std::wstring::npos) {
                const double range = LeadingNumber(v->substr(tag + 8));
                const int n = range >= 1 ? static_cast<int>(range) : 0;
                if (n > 0 && context_.drawRandom && context_.drawRandom(n) != 1)
                    s.OPENURLINSTALL.clear();
            }
        }
        if (auto v = SettingText(line, L"OPENURLUNINSTALL:"))
            s.OPENURLUNINSTALL = *v;
        if (auto v = SettingText(line, L"SETINSTALLEDPATCH:"))
            s.SETINSTALLEDPATCH = *v;
        if (auto v = SettingText(line, L"SETINSTALLEDPATCHIFEXIST:"))
            s.SETINSTALLEDPATCHIFEXIST = *v;
        if (auto v = SettingText(line, L"KEEPLOGFILE:"))
            s.KEEPLOGFILE = SettingFlag(*v);
        if (auto v = SettingText(line, L"SHOWSUCCESSFUL:"))
            s.SHOWSUCCESSFUL = SettingFlag(*v);
        if (auto v = SettingText(line, L"REGISTRATIONMODE:"))
            s.REGISTRATIONMODE = Integer(*v);
        if (auto v = SettingText(line, L"ALWAYSREGISTER:")) {
            // Only 0 and 1 change ALWAYSREGISTER; any other number leaves its prior value.
            const double number = SettingNumber(*v);
            if (number == 0)
                s.ALWAYSREGISTER = false;
            else if (number == 1)
                s.ALWAYSREGISTER = true;
        }
        if (auto v = SettingText(line, L"ACCESSTL:"))
            s.ACCESSTL = *v;
        if (auto v = SettingText(line, L"AUTOKEEPEXTRAFILES:")) {
            // A non-numeric value fails the whole read rather than falling back to a default.
            if (!IsNumeric(*v))
                FailGeneral();
            s.AUTOKEEPEXTRAFILES = Integer(*v);
        }
        if (auto v = SettingText(line, L"UNINSTDIAG:"))
            s.UNINSTDIAG = *v;
        if (auto v = SettingText(line, L"REBOOT:"))
            s.REBOOT = Integer(*v);
        if (auto v = SettingText(line, L"FORCESHELLUPDATE:"))
            s.FORCESHELLUPDATE = SettingFlag(*v);
        if (auto v = SettingText(line, L"ARPICON:"))
            s.ARPICON = *v;
        if (auto v = SettingText(line, L"UNINSTALLSHELLREFRESH:"))
            s.UNINSTALLSHELLREFRESH = Integer(*v);
        if (auto v = SettingText(line, L"NOVIRTUALSTOREPROCESS:"))
            s.NOVIRTUALSTOREPROCESS = SettingFlag(*v);
        if (auto v = SettingText(line, L"NOSYSTEMRESTORE:"))
            s.NOSYSTEMRESTORE = SettingFlag(*v);
        if (auto v = SettingText(line, L"INSTALLIU:"))
            s.INSTALLIU = SettingFlag(*v);
        if (auto v = SettingText(line, L"INSTALLINTERMEDIARY:"))
            s.INSTALLINTERMEDIARY = SettingFlag(*v);
        if (auto v = SettingText(line, L"ACLNOAUTORESTORE:"))
            s.ACLNOAUTORESTORE = SettingFlag(*v);
        // These two are found by substring and parsed from the whole line, not through
        // SettingText.
        if (upper.find(L"FILETYPEASSOCIATE:") != std::wstring::npos)
            ReadFileAssociation(line);
        if (upper.find(L"MODIFYRIGHTS:") != std::wstring::npos)
            ReadRightsItem(line);
    }
    // ACL items require a nonempty uninstaller name, except in a "Patch" install. This is checked
    // once, after the whole section has been read.
    if (!s.AclItems.empty() && s.UninstallerName.empty() && run_.InstallType != L"Patch")
        FailBox(L"ZEVSET.DAT ERROR: You must enable Uninstall Support in order to use ACLITEM (Security "
                L"Permissions).");
}

void SettingsReader::ReadFileAssociation(const std::wstring& line) {
    const std::wstring trimmed = Trim(line);
    const std::wstring upper = ToUpper(trimmed);
    const std::size_t key = upper.find(L"FILETYPEASSOCIATE:");
    // "<WITH>" must follow the key, and a line without it is skipped silently.
    const std::size_t with = FindAfter(upper, L"<WITH>", key);
    if (with == std::wstring::npos)
        return;
    // 18 is the length of "FILETYPEASSOCIATE:", and 6 below is the length of both "<WITH>" and
    // "<ICON>".
    const std::size_t valueStart = key + 18;
    FileAssociation association;
    association.extension = Trim(trimmed.substr(valueStart, with - valueStart));
    // "txt" becomes ".txt", while a value that already holds a dot, such as ".txt", is left alone.
    if (association.extension.find(L'.') == std::wstring::npos)
        association.extension.insert(0, L".");
    const std::size_t icon = upper.find(L"<ICON>", with + 6);
    association.program = Trim(trimmed.substr(with + 6, icon == std::wstring::npos ? std::wstring::npos : icon - with - 6));
    // Without "<ICON>", the program also serves as the icon.
    association.icon = icon == std::wstring::npos ? association.program : Trim(trimmed.substr(icon + 6));
    settings_.FileAssociations.push_back(std::move(association));
}

void SettingsReader::ReadRightsItem(const std::wstring& line) {
    const std::wstring trimmed = Trim(line);
    const std::wstring upper = ToUpper(trimmed);
    const std::size_t key = upper.find(L"MODIFYRIGHTS:");
    // "<TYPE>" must come after the key and "<RIGHT>" after "<TYPE>", so the parts of the line have
    // a fixed order.
    const std::size_t type = FindAfter(upper, L"<TYPE>", key);
    if (type == std::wstring::npos)
        FailBox(L"ZEVset.dat ERROR: You are missing a <TYPE> setting in a MODIFYRIGHTS statement.", L"");
    const std::size_t right = upper.find(L"<RIGHT>", type);
    if (right == std::wstring::npos)
        FailBox(L"ZEVset.dat ERROR: You are missing a <RIGHT> setting in a MODIFYRIGHTS statement, or the <RIGHT> "
                L"setting is incorrectly before the <TYPE> setting.",
                L"");
    RightsItem item;
    // 13, 6, 7 and 13 are the lengths of "MODIFYRIGHTS:", "<TYPE>", "<RIGHT>" and "<NOUNINSTALL>".
    // For "MODIFYRIGHTS: Users <TYPE> Add <RIGHT> Read" the account is "Users", add is true and
    // the right is "Read".
    const std::size_t valueStart = key + 13;
    item.account = Trim(trimmed.substr(valueStart, type - valueStart));
    const std::wstring kind = upper.substr(type + 6, right - type - 6);
    bool known = false;
    if (kind.find(L"ADD") != std::wstring::npos) {
        item.add = true;
        known = true;
    }
    // REM is tested after ADD, so a kind that holds both ends up as a removal.
    if (kind.find(L"REM") != std::wstring::npos) {
        item.add = false;
        known = true;
    }
    if (!known)
        FailBox(L"ZEVset.dat ERROR: A <RIGHT> setting in a MODIFYRIGHTS statement contains an invalid value.", L"");
    const std::size_t noUninstall = upper.find(L"<NOUNINSTALL>", right);
    item.right = Trim(trimmed.substr(right + 7, noUninstall == std::wstring::npos ? std::wstring::npos
                                                                                : noUninstall - right - 7));
    if (noUninstall != std::wstring::npos) {
        item.noUninstall = true;
        // Whatever follows "<NOUNINSTALL>" is kept as its text.
        item.noUninstallText = Trim(trimmed.substr(noUninstall + 13));
    }
    settings_.RightsItems.push_back(std::move(item));
}

int SettingsReader::ReadTaskBlock(int opening, int last) {
    TaskItem item;
    // The header is the value on the opening line itself.
    if (auto header = SettingText(definition_.Line(opening), L"TASKSCHEDULERITEM:"))
        item.header = *header;
    for (int i = opening + 1; i <= last && i - opening <= kTaskBlockMaxLines + 1; ++i) {
        const std::wstring& line = definition_.Line(i);
        const std::wstring upper = ToUpper(Trim(line));
        if (upper.find(L"/TASKSCHEDULERITEM") != std::wstring::npos) {
            settings_.TaskItems.push_back(std::move(item));
            return i;
        }
        // Each inner line except the closing one is appended after a CRLF, so the text begins with
        // "\r\n".
        item.text += L"\r\n" + Trim(line);
        if (auto v = SettingText(line, L"APPLIESTO:")) {
            // Later tests override earlier ones. ALL or 0 gives 0; NONADMIN, NON-ADMIN or 2 gives
            // 2; ADMIN gives 1 only when 2 is not already set, since "NONADMIN" contains "ADMIN";
            // and a "1" anywhere gives 1 last. So "NONADMIN" yields 2 and "ALL 1" yields 1.
            const std::wstring value = ToUpper(*v);
            if (value.find(L"ALL") != std::wstring::npos)
                item.appliesTo = 0;
            if (value.find(L"0") != std::wstring::npos)
                item.appliesTo = 0;
            if (value.find(L"NONADMIN") != std::wstring::npos || value.find(L"NON-ADMIN") != std::wstring::npos ||
                value.find(L"2") != std::wstring::npos)
                item.appliesTo = 2;
            if (value.find(L"ADMIN") != std::wstring::npos && item.appliesTo != 2)
                item.appliesTo = 1;
            if (value.find(L"1") != std::wstring::npos)
                item.appliesTo = 1;
        }
        if (auto v = SettingText(line, L"NADOWHERE:")) {
            const std::wstring value = ToUpper(*v);
            if (value.find(L"NONADMIN") != std::wstring::npos || value.find(L"NON-ADMIN") != std::wstring::npos ||
                value.find(L"2") != std::wstring::npos)
                item.modeForAdminByNonAdmin = 2;
            // Here ADMIN must start the value, so "NONADMIN" stays 2; a "1" anywhere still wins.
            if (value.starts_with(L"ADMIN"))
                item.modeForAdminByNonAdmin = 1;
            if (value.find(L"1") != std::wstring::npos)
                item.modeForAdminByNonAdmin = 1;
        }
    }
    // Reached when the section or the line limit runs out before a closing line.
    FailBox(L"ZEVSET.DAT ERROR: You are missing a closing /TASKSCHEDULERITEM line in the <MISCELLANEOUS> section.");
}

int SettingsReader::ReadAclBlock(int opening, int last) {
    AclItem item;
    if (auto header = SettingText(definition_.Line(opening), L"ACLITEM:"))
        item.header = *header;
    for (int i = opening + 1; i <= last && i - opening <= kAclBlockMaxLines + 1; ++i) {
        const std::wstring& line = definition_.Line(i);
        // Unlike task blocks, inner lines are not collected as text; only the recognized keys are
        // kept.
        if (ToUpper(Trim(line)).find(L"/ACLITEM") != std::wstring::npos) {
            settings_.AclItems.push_back(std::move(item));
            return i;
        }
        if (auto v = SettingText(line, L"ACLWHEN:"))
            item.when = *v;
        if (auto v = SettingText(line, L"ACLAPPLIESTO:"))
            item.appliesTo = *v;
        if (auto v = SettingText(line, L"ACLMODE:"))
            item.mode = *v;
        if (auto v = SettingText(line, L"ACLPERMISSION:"))
            item.permission = *v;
        // A trailing backslash is removed from the object path.
        if (auto v = SettingText(line, L"ACLOBJECT:"))
            item.object = WithoutTrailingBackslash(*v);
        if (auto v = SettingText(line, L"ACLCUSTOMLINE:"))
            item.customLine = *v;
    }
    FailBox(L"ZEVSET.DAT ERROR: You are missing a closing /ACLITEM line in the <MISCELLANEOUS> section.");
}

} // namespace zev::detail
