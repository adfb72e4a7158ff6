#pragma once

#include <string>

namespace zev::platform {

// What a shell link (".lnk") holds.
struct ShellLinkFields {
    std::wstring target;
    std::wstring arguments;     // none when empty
    std::wstring workingFolder; // none when empty
    std::wstring iconFile;      // no icon location when empty
    int iconIndex = 0;
    std::wstring description;
    int showCommand = 1;
};

// Makes the link through the shell's link object, resolves it once (without any window) and saves it.
// False when the link could not be saved.
bool SaveShellLink(const std::wstring& linkPath, const ShellLinkFields& fields);

} // namespace zev::platform
