#pragma once

#include <string>

namespace zev {

// Folder operations the default-folder choice needs; the Windows build uses the file system.
class FolderProbe {
public:
    virtual ~FolderProbe() = default;
    virtual bool FolderExists(const std::wstring& path) = 0;
    virtual bool CreateFolder(const std::wstring& path) = 0;
    virtual bool RemoveFolder(const std::wstring& path) = 0;
};

struct DefaultFolderInput {
    bool standardUserInstall = false; // ALLOWNONADMIN 1 and not an administrator
    std::wstring initialBasePath;     // INITIALBASEPATH
    std::wstring initialFolder;       // INITIALFOLDER
    std::wstring name;                // NAME
    std::wstring version;             // VERSION, with its leading space
    std::wstring programFilesFolder;
    std::wstring standardUserBaseFolder;
    std::wstring windowsFolder;
    std::wstring systemFolder;
    std::wstring initCurrentDir;
    std::wstring commandLine;
};

// The values the classic window shows for the default folder: its base (progpath), the drive letter
// (thelet), the folder list's path (FinalDirPath), the selected folder (InitText1), and whether the
// default folder already exists or cannot be made (dlpath).
struct DefaultFolderChoice {
    enum class Refusal { None, AdminRequired, InsufficientRights };
    Refusal refusal = Refusal::None;
    std::wstring progpath;
    std::wstring thelet;
    std::wstring FinalDirPath;
    std::wstring InitText1;
    bool dlpath = false;
};

inline constexpr wchar_t kWritableTestFolder[] = L"1928283Test";

DefaultFolderChoice ComputeDefaultFolder(const DefaultFolderInput& input, FolderProbe& probe);

} // namespace zev
