/*
 * Reads the prerequisites section into the settings: admin and non-admin options, hardware
 * minimums and the video mode, each from its own line, plus CUSTOMPREREQUISITE blocks that
 * ReadPrerequisiteBlock collects as raw lines up to their closing line. Three obsolete version
 * keys fail at once with a pointer to the help. Values are checked as they are read, and a bad one
 * ends in FailBox.
 */
#include "core/text.h"
#include "definition/setting_value.h"
#include "definition/settings_reader_detail.h"

namespace zev::detail {

namespace {

// A block's closing line must lie within 100 lines after its opening line.
constexpr int kPrerequisiteBlockMaxLines = 100;

bool ContainsAnyOf(const std::wstring& text, std::wstring_view letters) {
    // True when `text` holds at least one of the given characters, in any position.
    return text.find_first_of(letters) != std::wstring::npos;
}

} // namespace

void SettingsReader::ReadPrerequisites() {
    Settings& s = settings_;
    s.CustomPrerequisites.clear();
    const auto range = definition_.SectionLines(Area::Prerequisites);
    for (int i = range.first; i <= range.last; ++i) {
        const std::wstring& line = definition_.Line(i);
        const std::wstring upper = ToUpper(Trim(line));
        // The key is matched together with its colon, anywhere on the uppercased line.
        for (const std::wstring_view obsolete : {L"DOTNETVERSION", L"IEVERSION", L"FLASHOCXVERSION"}) {
            if (upper.find(std::wstring(obsolete) + L":") != std::wstring::npos)
                FailBox(std::wstring(obsolete) +
                        L" is no longer supported in ZEV Setup. Its functionality is implemented elsewhere. Please "
                        L"read the Version Changes section of ZEV Setup Help for v6.0.");
        }
        if (upper.find(L"CUSTOMPREREQUISITE:") != std::wstring::npos) {
            // The returned index is the closing line, so the loop resumes after it and the block's
            // lines are not read as settings.
            i = ReadPrerequisiteBlock(i, range.last);
            continue;
        }
        if (auto v = SettingText(line, L"BYPASSADMINCHECK:"))
            s.BYPASSADMINCHECK = SettingFlag(*v);
        if (auto v = SettingText(line, L"ALLOWNONADMIN:"))
            s.ALLOWNONADMIN = Integer(*v);
        if (auto v = SettingText(line, L"ADMINBYNONADMIN:"))
            s.ADMINBYNONADMIN = Integer(*v);
        if (auto v = SettingText(line, L"ADMINBYNONADMINBACKUP:"))
            s.ADMINBYNONADMINBACKUP = Integer(*v);
        if (auto v = SettingText(line, L"TREATADMINASNONADMIN:"))
            s.TREATADMINASNONADMIN = SettingFlag(*v);
        if (auto v = SettingText(line, L"REQUIRESELEVATEDADMIN:"))
            s.REQUIRESELEVATEDADMIN = SettingFlag(*v);
        if (auto v = SettingText(line, L"NOINSTALLOS:"))
            s.NOINSTALLOS = *v;
        if (auto v = SettingText(line, L"HD:")) {
            s.HD = ToUpper(*v);
            // The unit check only looks for one of the letters anywhere in the value: "512M" and
            // "2GB" pass, and a bare "512" fails. The value is stored uppercased.
            if (!ContainsAnyOf(s.HD, L"BKMG"))
                FailBox(L"HD: setting must specify B,K,M, or G (for bytes, kilobytes, megabytes, gigabytes) after "
                        L"number");
        }
        if (auto v = SettingText(line, L"RAM:")) {
            s.RAM = ToUpper(*v);
            if (!ContainsAnyOf(s.RAM, L"BKMG"))
                FailBox(L"RAM: setting must specify B,K,M, or G (for bytes, kilobytes, megabytes, gigabytes) after "
                        L"number");
        }
        if (auto v = SettingText(line, L"CPU:")) {
            s.CPU = ToUpper(*v);
            if (!ContainsAnyOf(s.CPU, L"MG"))
                FailBox(L"CPU: setting must specify M or G (for megahertz or gigahertz) after number");
        }
        if (auto v = SettingText(line, L"CPUCOUNT:"))
            s.CPUCOUNT = Integer(*v);
        if (auto v = SettingText(line, L"VIDEORES:")) {
            const std::wstring value = ToUpper(*v);
            // "1024x768" is uppercased to "1024X768" and split at the X into width 1024 and height
            // 768.
            const std::size_t x = value.find(L'X');
            if (x == std::wstring::npos)
                FailBox(L"VIDEORES: setting must be in format like 800x600, etc.");
            s.VideoWidth = Integer(Trim(value.substr(0, x)));
            s.VideoHeight = Integer(Trim(value.substr(x + 1)));
        }
        if (auto v = SettingText(line, L"VIDEOBIT:"))
            s.VIDEOBIT = Integer(*v);
        if (auto v = SettingText(line, L"NOLIMITOS:"))
            s.NOLIMITOS = SettingFlag(*v);
        // Runs after every line and tests the currently stored value, so a value other than 0, 2
        // or 3 fails as soon as its line is read.
        if (s.ADMINBYNONADMINBACKUP != 0 && s.ADMINBYNONADMINBACKUP != 2 && s.ADMINBYNONADMINBACKUP != 3)
            FailBox(L"ZEVSet.dat error: The ADMINBYNONADMINBACKUP setting can only be a 0, 2, or 3. See help for "
                    L"further info.");
    }
}

int SettingsReader::ReadPrerequisiteBlock(int opening, int last) {
    PrerequisiteBlock block;
    if (auto name = SettingText(definition_.Line(opening), L"CUSTOMPREREQUISITE:"))
        block.name = *name;
    for (int i = opening + 1; i <= last && i - opening <= kPrerequisiteBlockMaxLines; ++i) {
        const std::wstring& line = definition_.Line(i);
        // The closing match is made on the untrimmed uppercased line. The lines in between are
        // kept exactly as they are, blanks and spaces included.
        if (ToUpper(line).find(L"/CUSTOMPREREQUISITE") != std::wstring::npos) {
            settings_.CustomPrerequisites.push_back(std::move(block));
            return i;
        }
        block.lines.push_back(line);
    }
    // Reached when the section or the 100-line limit ends before a closing line.
    FailBox(L"ZEVSET.DAT ERROR: You are missing a closing /CUSTOMPREREQUISITE line in the <PREREQUISITES> section.");
}

} // namespace zev::detail
