#include "uninstall_command_line.h"

#include "core/text.h"

namespace zev::uninstall {

UninstallCommandLine ParseUninstallCommandLine(std::wstring_view arguments) {
    UninstallCommandLine parsed;
    const std::wstring text = Trim(arguments);
    std::wstring switches;
    if (!text.empty() && text.front() == L'"') {
        const std::size_t close = text.find(L'"', 1);
        parsed.definitionPath = text.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
        switches = close == std::wstring::npos ? L"" : text.substr(close + 1);
    } else {
        // Unquoted paths (written by earlier installs) may hold blanks: the path runs to the first switch.
        const std::size_t at = text.starts_with(L"/") ? 0 : text.find(L" /");
        parsed.definitionPath = Trim(text.substr(0, at == std::wstring::npos ? text.size() : at));
        switches = at == std::wstring::npos ? L"" : text.substr(at);
    }
    const std::wstring upper = ToUpper(switches);
    parsed.automatic = upper.find(L"/AUTO") != std::wstring::npos;
    parsed.upgradeRemoval = upper.find(L"/NS") != std::wstring::npos;
    parsed.keepRegistry = upper.find(L"/NR") != std::wstring::npos;
    parsed.getSetAcl = upper.find(L"/GETSETACL") != std::wstring::npos;
    if (const std::size_t at = upper.find(L"/PROCREG:"); at != std::wstring::npos) {
        std::wstring folder = Trim(switches.substr(at + 9));
        if (!folder.empty() && folder.front() == L'"') {
            const std::size_t close = folder.find(L'"', 1);
            folder = folder.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
        } else {
            folder = Trim(folder.substr(0, folder.find(L" /")));
        }
        parsed.registerFolder = WithoutTrailingBackslash(folder);
    }
    return parsed;
}

} // namespace zev::uninstall
