#pragma once

#include <string>

#include "run/setup.h"

namespace zev {

inline constexpr wchar_t kPermissionToolName[] = L"ZEV-SetACL.exe";

// Saves, through the permission tool, the security of the object a permission command is about into
// "UninstData\zevaclrest<n>.dat" of the program folder, and returns the tool command that puts it back.
// Empty, with the log saying that the permissions cannot be restored, unless the tool ended with 0, did
// not report a denied access and left a backup file that is not empty.
std::wstring BuildAclRestoreCommand(Setup& setup, const std::wstring& command);

// True when the tool's log at `path` says that access was denied; the log is deleted.
bool AclLogDeniesAccess(const std::wstring& path);

// The uninstaller that writes the permission tool out: the one this install placed, or for a patch the
// patched program's own.
inline const std::wstring& PermissionToolSource(const Setup& setup) {
    return setup.run.PackageType == L"Patch" ? setup.run.Old.OldUninstallerPath
                                             : setup.install.InstalledUninstallerPath;
}

// A path in double quotes, for the command lines of our own tools.
inline std::wstring Quoted(const std::wstring& path) {
    return L"\"" + path + L"\"";
}

} // namespace zev
