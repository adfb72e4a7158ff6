#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/path_list.h"

namespace zev {

// Everything the uninstall definition file records, gathered by the install.
struct UninstallFileContent {
    std::wstring name;
    std::wstring version;         // as stored: one leading space when not empty
    std::wstring uninstallerName; // empty without uninstall support
    std::wstring uninstallerPath;

    // <PROGRAMINFO>
    std::wstring packageType;
    bool removeProgramFolder = false;
    bool oldRemovedSameFolder = false;
    bool adminRequired = false;
    int usedInstallMode = 0;
    std::wstring installedUnderUser;
    std::wstring loggedOnUser;
    int mode64 = 0; // 1: 64-bit registry, 2: 64-bit package with a 32-bit registry, 0: otherwise

    // <MISCELLANEOUS>
    int language = 0;
    std::wstring uninstDiag;
    int overwriteFolderNumber = 0;    // 0: nothing was backed up
    int systemBackupFolderNumber = 0; // 0: no system file was backed up
    std::wstring addedAutorunUninstallTo;
    bool autoKeepExtraFiles = false;
    std::wstring mainProgram;
    bool requiresElevatedAdmin = false;
    int uninstallShellRefresh = 0;
    bool noVirtualStoreProcess = false;
    std::wstring openUrlUninstall;
    // Rights, task and permission records, each line as written.
    std::vector<std::wstring> miscellaneousRecords;

    // <UNINSTALLFILES>
    // The install's own lists, seen in place: a large package's are not copied.
    const PathList* installedFiles = nullptr; // in copy order
    bool listUninstaller = false;             // the uninstaller itself follows the installed files
    std::vector<std::wstring> uninstallFileList;
    std::span<const std::wstring> createdFolders; // sorted: every folder before its subfolders

    std::vector<std::wstring> oldRegistry; // an earlier version's statements (upgrades)
    std::vector<std::wstring> registry;
    std::vector<std::wstring> runPrograms;
    std::vector<std::wstring> programFolderParents; // deepest first
};

inline constexpr wchar_t kCreatedFoldersMarker[] = L"--SETUPCREATEDFOLDERSFLAG--";
inline constexpr wchar_t kUninstallFileEndStart[] = L"*****END OF UNINSTALL DEFINITION FILE FOR ";

// A banner line: `text`, spaces up to 63 characters and "*"; text of 64 characters or more gets one
// space before the "*".
std::wstring BannerLine(std::wstring_view text);

using UninstallLineSink = std::function<void(std::wstring_view)>;

// Every line of the file in order, without its CR LF: the file is written as they come.
void ForEachUninstallFileLine(const UninstallFileContent& content, const UninstallLineSink& sink);

// The file's bytes, as a text file of these lines is written (ANSI while every line fits, else UTF-8 with
// its mark: never a "?" the uninstaller would take for a wildcard), handed to `write` in pieces of about
// `piece` bytes, so that a large package's list is never held as one text. False when a write fails.
bool UninstallFileBytes(const UninstallFileContent& content, std::size_t piece,
                        const std::function<bool(std::string_view)>& write);

// "ZEVun.dat" for 0, "ZEVun<n>.dat" for n above 0.
std::wstring UninstallFileName(int number);

} // namespace zev
