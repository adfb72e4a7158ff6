#pragma once

#include <optional>
#include <string>

namespace zev::test {

// What a ".lnk" file holds, read back through the shell's link object; the show command is read from
// the file's header, because Wine's link object does not report it.
struct ShellLinkInfo {
    std::wstring target;
    std::wstring arguments;
    std::wstring workingFolder;
    std::wstring iconFile;
    int iconIndex = 0;
    std::wstring description;
    int showCommand = 0;
};

std::optional<ShellLinkInfo> ReadShellLink(const std::wstring& path);

} // namespace zev::test
