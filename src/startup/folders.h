#pragma once

#include <string>

namespace zev {

// Folders of the running system and of this install, all without a trailing backslash.
struct Folders {
    std::wstring TempFolder;
    std::wstring WindowsFolder;
    std::wstring SystemFolder;
    std::wstring SysWow64Folder;
    std::wstring WorkFolder;
    std::wstring ProgramFilesFolder;
    std::wstring CommonFilesFolder;
    std::wstring StandardUserBaseFolder;
    std::wstring ProgramFolder;
    std::wstring LoggedOnUserTempFolder;
    bool NeedsAdminFolders = false;
};

} // namespace zev
