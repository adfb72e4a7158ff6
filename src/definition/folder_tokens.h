#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zev {

// What folder tokens resolve against; the Windows build asks the system, tests give fixed answers.
class FolderEnvironment {
public:
    virtual ~FolderEnvironment() = default;
    // The shell's path of a special folder (CSIDL number); empty when it has none.
    virtual std::wstring SpecialFolder(int csidl) = 0;
    virtual bool FolderExists(const std::wstring& path) = 0;
    virtual bool IsFolderWritable(const std::wstring& path) = 0;
    // A registry value as text, read in the current view; `hive` is the hive's full name.
    virtual std::optional<std::wstring> RegistryText(const std::wstring& hive, const std::wstring& key,
                                                     const std::wstring& name) = 0;
    // An environment variable (the logged-on user's while impersonating); empty when not set.
    virtual std::wstring EnvironmentValue(const std::wstring& name) = 0;
};

struct FolderTokenValues {
    std::wstring windowsFolder;
    std::wstring systemFolder;
    std::wstring sysWow64Folder;
    std::wstring programFilesFolder;
    std::wstring commonFilesFolder;
    std::wstring processUser;
    std::wstring progpath; // base of the default folder, when already known
    std::wstring thelet;   // drive letter of the default folder, when already known
    bool standardUserInstall = false; // ALLOWNONADMIN 1 and not an administrator
    int osMajor = 6;
};

inline constexpr wchar_t kFolderNotFound[] = L"<FOLDERNOTFOUND>";

// Replaces the folder tokens in every line, in place. Returns true when a line outside <PREREQUISITES>
// and <MISCELLANEOUS> names a system location that a standard user cannot write.
bool ResolveFolderTokens(std::vector<std::wstring>& lines, const FolderTokenValues& values,
                         FolderEnvironment& environment);

} // namespace zev
