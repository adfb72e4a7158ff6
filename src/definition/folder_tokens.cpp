/*
 * Expands the folder tokens of definition lines into paths. ResolveFolderTokens walks the lines,
 * tracks whether each lies inside <PREREQUISITES> or <MISCELLANEOUS>, and hands each to one
 * TokenResolver. The resolver applies its rules in a fixed order: Windows and system folder,
 * current user, root drive, special-folder codes, registry values, then environment variables.
 * Every lookup goes through the FolderEnvironment. Across all lines the resolver also accumulates
 * whether any expanded location needs administrator rights, which becomes the function's result.
 */
#include "definition/folder_tokens.h"

#include <cwchar>

#include "core/number.h"
#include "core/text.h"

namespace zev {

namespace {

// Per-user codes for the all-users ones, used for a standard user's shortcuts.
int PerUserCode(int code) {
    // Codes without a mapping come back unchanged, so only these eight are redirected.
    switch (code) {
    case 0x19:
        return 0x0;
    case 0x16:
        return 0xB;
    case 0x17:
        return 0x2;
    case 0x18:
        return 0x7;
    case 0x1F:
        return 0x6;
    case 0x2E:
        return 0x5;
    case 0x2D:
        return 0x15;
    case 0x23:
        return 0x1A;
    default:
        return code;
    }
}

class TokenResolver {
public:
    TokenResolver(const FolderTokenValues& values, FolderEnvironment& environment)
        : v_(values), env_(environment) {}

    // Set by any line and never cleared, so it reports whether any line of the definition needed
    // an administrator folder.
    bool needsAdminFolders = false;

    void ResolveLine(std::wstring& line, bool insideSettingsSection) {
        // Inside the settings sections the Windows and system folders are still substituted but do
        // not count as needing administrator rights. The current user never counts.
        ReplaceFixed(line, L"<WINDOWSFOLDER>", v_.windowsFolder, !insideSettingsSection);
        ReplaceFixed(line, L"<SYSTEMFOLDER>", v_.systemFolder, !insideSettingsSection);
        ReplaceFixed(line, L"<CURRENTUSER>", v_.processUser, false);
        ReplaceRootDrive(line);
        // When the first "<&H" on the line is the "<&H%...%>" environment form, the special-folder
        // pass is skipped for the whole line and ReplaceEnvironment handles it.
        const std::size_t firstCode = ToUpper(line).find(L"<&H");
        if (firstCode == std::wstring::npos || ToUpper(line).compare(firstCode, 4, L"<&H%") != 0)
            ReplaceSpecialFolders(line, insideSettingsSection);
        ReplaceRegistryValues(line);
        ReplaceEnvironment(line);
    }

private:
    void ReplaceFixed(std::wstring& line, std::wstring_view token, const std::wstring& value, bool marksAdmin) {
        std::size_t from = 0;
        for (;;) {
            // Matching the upper-cased copy finds tokens in any letter case. Searching from just
            // past the inserted value stops a value that contains the token from being expanded
            // again.
            const std::size_t at = ToUpper(line).find(token, from);
            if (at == std::wstring::npos)
                return;
            line.replace(at, token.size(), value);
            from = at + value.size();
            if (marksAdmin)
                needsAdminFolders = true;
        }
    }

    void ReplaceRootDrive(std::wstring& line) {
        static constexpr std::wstring_view kToken = L"<ROOTDRIVE>";
        // With windowsFolder "D:\WINDOWS" the letter is "D". "<ROOTDRIVE>" at the line's end
        // becomes "D:\" and elsewhere "D:", so "<ROOTDRIVE>\Data" gives "D:\Data". An empty
        // Windows folder gives "C".
        const std::wstring letter = v_.windowsFolder.empty() ? L"C" : v_.windowsFolder.substr(0, 1);
        std::size_t from = 0;
        for (;;) {
            const std::size_t at = ToUpper(line).find(kToken, from);
            if (at == std::wstring::npos)
                return;
            const bool atEnd = at + kToken.size() == line.size();
            const std::wstring value = letter + (atEnd ? L":\\" : L":");
            line.replace(at, kToken.size(), value);
            from = at + value.size();
        }
    }

    // Reached only when the shell has no path for the code. All-users codes first try their
    // per-user counterpart, then a folder under the Windows folder. Program Files and Common Files
    // codes fall back between the known base folders, and unknown codes give empty text.
    std::wstring Fallback(int code) {
        const std::wstring& windows = v_.windowsFolder;
        auto orElse = [](const std::wstring& first, const std::wstring& second) {
            return first.empty() ? second : first;
        };
        switch (code) {
        case 0x0:
            return windows + L"\\Desktop";
        case 0x19:
            // Example: with no shell path for code 0x0 and windowsFolder "C:\WINDOWS", code 0x19
            // gives "C:\WINDOWS\Desktop".
            return orElse(env_.SpecialFolder(0x0), windows + L"\\Desktop");
        case 0xB:
            return windows + L"\\Start Menu";
        case 0x16:
            return orElse(env_.SpecialFolder(0xB), windows + L"\\Start Menu");
        case 0x2:
            return windows + L"\\Start Menu\\Programs";
        case 0x17:
            return orElse(env_.SpecialFolder(0x2), windows + L"\\Start Menu\\Programs");
        case 0x7:
            return windows + L"\\Start Menu\\Programs\\Startup";
        case 0x18:
            return orElse(env_.SpecialFolder(0x7), windows + L"\\Start Menu\\Programs\\Startup");
        case 0x1F:
            return env_.SpecialFolder(0x6);
        case 0x2D:
            return env_.SpecialFolder(0x15);
        case 0x14:
            return windows + L"\\Fonts";
        case 0x26:
            return orElse(v_.progpath, v_.programFilesFolder);
        case 0x2B:
            if (!v_.progpath.empty())
                return v_.progpath + L"\\Common Files";
            return v_.programFilesFolder.empty() ? L"" : v_.programFilesFolder + L"\\Common Files";
        case 0x2A:
            return orElse(v_.programFilesFolder, v_.progpath);
        case 0x2C:
            if (!v_.commonFilesFolder.empty())
                return v_.commonFilesFolder;
            if (!v_.programFilesFolder.empty())
                return v_.programFilesFolder + L"\\Common Files";
            return v_.progpath.empty() ? L"" : v_.progpath + L"\\Common Files";
        case 0x29:
            return orElse(v_.sysWow64Folder, v_.systemFolder);
        case 0x5:
            return v_.thelet.empty() ? L"" : v_.thelet + L":\\My Documents";
        case 0x2E:
            return env_.SpecialFolder(0x5);
        case 0x27: {
            const std::wstring pictures = v_.thelet.empty() ? L"" : v_.thelet + L":\\My Pictures";
            if (!pictures.empty() && env_.FolderExists(pictures))
                return pictures;
            const std::wstring documents = env_.SpecialFolder(0x5);
            return documents.empty() ? L"" : documents + L"\\My Pictures";
        }
        default:
            return {};
        }
    }

    std::wstring SpecialFolderFor(int code) {
        // The folders already resolved for these two codes take priority over the shell's answer.
        if (code == 0x26 && !v_.programFilesFolder.empty())
            return v_.programFilesFolder;
        if (code == 0x2B && !v_.commonFilesFolder.empty())
            return v_.commonFilesFolder;
        std::wstring path = WithoutTrailingBackslash(env_.SpecialFolder(code));
        if (!path.empty())
            return path;
        path = Fallback(code);
        // A fallback path is kept only when it exists, otherwise the token becomes
        // kFolderNotFound. A shell path is used without that check.
        if (Trim(path).empty() || !env_.FolderExists(path))
            return kFolderNotFound;
        return path;
    }

    void ReplaceSpecialFolders(std::wstring& line, bool insideSettingsSection) {
        const bool shortcutLine = ContainsNoCase(line, L"<LOCATION>");
        std::size_t from = 0;
        for (;;) {
            const std::wstring upper = ToUpper(line);
            const std::size_t at = upper.find(L"<&H", from);
            if (at == std::wstring::npos)
                return;
            const std::size_t close = upper.find(L'>', at);
            if (close == std::wstring::npos)
                return;
            // Digits are read from the upper-cased copy, so "<&h1a>" and "<&H1A>" both parse as
            // 0x1A.
            const auto parsed = ParseHex(upper.substr(at + 3, close - at - 3));
            if (!parsed) {
                // Not a special-folder code (an environment token, say): leave it for its own rule.
                from = at + 3;
                continue;
            }
            int code = static_cast<int>(*parsed);
            // On a standard user's shortcut lines (those with "<LOCATION>"), an all-users folder
            // is swapped for its per-user counterpart.
            if (v_.standardUserInstall && shortcutLine)
                code = PerUserCode(code);
            const std::wstring path = SpecialFolderFor(code);
            line.replace(at, close - at + 1, path);
            from = at + path.size();
            // Only for a standard user, outside the settings sections, does a found path that
            // cannot be written mark the definition as needing administrator rights.
            if (v_.standardUserInstall && !insideSettingsSection && path != kFolderNotFound &&
                !env_.IsFolderWritable(path))
                needsAdminFolders = true;
        }
    }

    void ReplaceRegistryValues(std::wstring& line) {
        static constexpr std::wstring_view kToken = L"<REGVAL:";
        std::size_t from = 0;
        for (;;) {
            const std::wstring upper = ToUpper(line);
            const std::size_t at = upper.find(kToken, from);
            if (at == std::wstring::npos)
                return;
            const std::size_t close = upper.find(L'>', at);
            if (close == std::wstring::npos)
                return;
            // Example: "<REGVAL:HKEY_CURRENT_USER\Software\App\Dir|D:\Alt>" gives hive
            // "HKEY_CURRENT_USER", key "Software\App", name "Dir" and fallback "D:\Alt". With no
            // hive prefix the local machine hive is used, and with no backslash the whole body is
            // the name under an empty key.
            std::wstring body = line.substr(at + kToken.size(), close - at - kToken.size());
            std::optional<std::wstring> fallback;
            if (const std::size_t bar = body.find(L'|'); bar != std::wstring::npos) {
                fallback = body.substr(bar + 1);
                body.resize(bar);
            }
            std::wstring hive = L"HKEY_LOCAL_MACHINE";
            for (const wchar_t* name :
                 {L"HKEY_LOCAL_MACHINE\\", L"HKEY_CURRENT_USER\\", L"HKEY_CLASSES_ROOT\\", L"HKEY_USERS\\"}) {
                if (StartsWithNoCase(body, name)) {
                    hive = std::wstring(name, std::wcslen(name) - 1);
                    body.erase(0, std::wcslen(name));
                    break;
                }
            }
            const std::size_t slash = body.find_last_of(L'\\');
            const std::wstring key = slash == std::wstring::npos ? L"" : body.substr(0, slash);
            const std::wstring name = slash == std::wstring::npos ? body : body.substr(slash + 1);
            std::wstring value = env_.RegistryText(hive, key, name).value_or(L"");
            const std::size_t percent = value.find(L'%');
            // Only the first pair of percent signs is rewritten, so "%SystemRoot%\x" becomes
            // "<%SystemRoot%>\x". The second sign is replaced first so the first one's index stays
            // valid.
            const std::size_t second = percent == std::wstring::npos ? percent : value.find(L'%', percent + 1);
            if (second != std::wstring::npos) {
                value.replace(second, 1, L"%>");
                value.replace(percent, 1, L"<%");
            }
            // An empty value takes the text after "|", even when that is empty. It becomes
            // kFolderNotFound only when no "|" was given.
            if (value.empty())
                value = fallback.value_or(kFolderNotFound);
            // An environment token made from the value is expanded by the next rule.
            line.replace(at, close - at + 1, value);
            from = at + value.size();
        }
    }

    void ReplaceEnvironment(std::wstring& line) {
        std::size_t from = 0;
        for (;;) {
            const std::wstring upper = ToUpper(line);
            // Both forms are searched and the earlier one wins. The prefix length, 2 for "<%" and
            // 4 for "<&H%", sets where the name starts, and the replacement runs through the
            // closing "%>".
            std::size_t at = upper.find(L"<%", from);
            std::size_t prefix = 2;
            const std::size_t codeForm = upper.find(L"<&H%", from);
            if (codeForm != std::wstring::npos && (at == std::wstring::npos || codeForm < at)) {
                at = codeForm;
                prefix = 4;
            }
            if (at == std::wstring::npos)
                return;
            const std::size_t close = upper.find(L"%>", at + prefix);
            if (close == std::wstring::npos)
                return;
            const std::wstring name = line.substr(at + prefix, close - at - prefix);
            std::wstring value = env_.EnvironmentValue(name);
            // On systems with a major version below 6, an unset PUBLIC falls back to
            // ALLUSERSPROFILE.
            if (value.empty() && EqualsNoCase(name, L"PUBLIC") && v_.osMajor < 6)
                value = env_.EnvironmentValue(L"ALLUSERSPROFILE");
            if (value.empty())
                value = kFolderNotFound;
            line.replace(at, close - at + 2, value);
            from = at + value.size();
        }
    }

    const FolderTokenValues& v_;
    FolderEnvironment& env_;
};

} // namespace

bool ResolveFolderTokens(std::vector<std::wstring>& lines, const FolderTokenValues& values,
                         FolderEnvironment& environment) {
    TokenResolver resolver(values, environment);
    bool inside = false;
    for (std::wstring& line : lines) {
        const std::wstring upper = ToUpper(line);
        // The flag is updated before the line is resolved, so an opening tag line counts as inside
        // and a closing tag line as outside. A line with both tags counts as outside.
        if (upper.find(L"<PREREQUISITES>") != std::wstring::npos ||
            upper.find(L"<MISCELLANEOUS>") != std::wstring::npos)
            inside = true;
        if (upper.find(L"</PREREQUISITES>") != std::wstring::npos ||
            upper.find(L"</MISCELLANEOUS>") != std::wstring::npos)
            inside = false;
        resolver.ResolveLine(line, inside);
    }
    return resolver.needsAdminFolders;
}

} // namespace zev
