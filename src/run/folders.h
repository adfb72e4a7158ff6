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

    // The classic window's default-folder values: base of the default folder, drive letter, folder
    // list path, selected folder, and whether the default folder exists or cannot be made.
    std::wstring progpath;
    std::wstring thelet;
    std::wstring FinalDirPath;
    std::wstring InitText1;
    bool dlpath = false;
};

} // namespace zev
