/*
 * Collects the paths that count as shared on this machine from three sources: the system folder
 * calls of shell_folders, a fixed set of environment variables and a fixed set of shell
 * special-folder numbers. Any source may answer empty. Those answers are dropped together once
 * everything is gathered, so a missing variable or folder simply leaves no entry. Nothing removes
 * duplicates, so a folder reported by several sources is listed several times. The parent of the
 * current user's profile folder is appended last.
 */
#include "platform/shared_folders.h"

#include <windows.h>

#include <shlobj.h>

#include "platform/shell_folders.h"

namespace zev::platform {

namespace {

// GetEnvironmentVariableW returns the value's length when it fits, or the size it needs when it
// does not, so a length of MAX_PATH or more means a cut-off value and gives empty; 0 means the
// variable is unset.
std::wstring EnvironmentFolder(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

} // namespace

std::vector<std::wstring> SharedFolders() {
    std::vector<std::wstring> folders = {SystemWindowsFolder(), SystemSystemFolder(), SystemWow64Folder(),
                                         SystemTempFolder()};
    for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432", L"CommonProgramFiles",
                                L"CommonProgramFiles(x86)", L"CommonProgramW6432", L"ProgramData",
                                L"ALLUSERSPROFILE", L"PUBLIC", L"USERPROFILE", L"SystemDrive"})
        folders.push_back(EnvironmentFolder(name));
    for (const int csidl : {CSIDL_DESKTOPDIRECTORY,
                            CSIDL_COMMON_DESKTOPDIRECTORY,
                            CSIDL_PERSONAL,
                            CSIDL_COMMON_DOCUMENTS,
                            CSIDL_APPDATA,
                            CSIDL_LOCAL_APPDATA,
                            CSIDL_COMMON_APPDATA,
                            CSIDL_STARTMENU,
                            CSIDL_COMMON_STARTMENU,
                            CSIDL_PROGRAMS,
                            CSIDL_COMMON_PROGRAMS,
                            CSIDL_STARTUP,
                            CSIDL_COMMON_STARTUP,
                            CSIDL_FAVORITES,
                            CSIDL_SENDTO,
                            CSIDL_TEMPLATES,
                            CSIDL_COMMON_TEMPLATES,
                            CSIDL_MYPICTURES,
                            CSIDL_MYMUSIC,
                            CSIDL_MYVIDEO,
                            CSIDL_FONTS,
                            CSIDL_PROGRAM_FILES,
                            CSIDL_PROGRAM_FILESX86,
                            CSIDL_PROGRAM_FILES_COMMON,
                            CSIDL_PROGRAM_FILES_COMMONX86,
                            CSIDL_PROFILE,
                            CSIDL_WINDOWS,
                            CSIDL_SYSTEM,
                            CSIDL_SYSTEMX86,
                            CSIDL_ADMINTOOLS,
                            CSIDL_COMMON_ADMINTOOLS,
                            CSIDL_INTERNET_CACHE,
                            CSIDL_COOKIES,
                            CSIDL_HISTORY,
                            CSIDL_NETHOOD,
                            CSIDL_PRINTHOOD,
                            CSIDL_RECENT})
        folders.push_back(SpecialFolderPath(csidl));
    // Removes every failed lookup in one pass, so the pushes above need no checks of their own.
    std::erase_if(folders, [](const std::wstring& folder) { return folder.empty(); });
    // The folder holding every user's profile.
    const std::wstring profile = EnvironmentFolder(L"USERPROFILE");
    // `slash > 2` keeps a drive root out: for "C:\Users\me" the last backslash is at 8 and
    // "C:\Users" is added, while for "C:\me" it is at 2 and "C:" is not added.
    if (const std::size_t slash = profile.rfind(L'\\'); slash != std::wstring::npos && slash > 2)
        folders.push_back(profile.substr(0, slash));
    return folders;
}

} // namespace zev::platform
