#pragma once

#include <optional>
#include <string>

namespace zev {

// What a permission command's backup saves: the object (in quotes, as the command gives it), its type,
// the recursion word and the parts of its security.
struct PermissionBackupPlan {
    std::wstring object;
    std::wstring type; // "file" or "reg"
    std::wstring recursion;
    std::wstring parts; // "d", "s" or "d,s", then ",o" and ",g" when the command sets owner or group
};

// Nothing when the command names no object and no file or registry type: nothing is backed up then.
// The command is read argument by argument, so an object whose name holds "-ot" or "dacl" is still read
// whole.
std::optional<PermissionBackupPlan> PlanPermissionBackup(const std::wstring& command);

// The tool's options that save the object's security into `backupFile`.
std::wstring PermissionBackupOptions(const PermissionBackupPlan& plan, const std::wstring& backupFile);

// The tool's options that put the saved security back at uninstall.
std::wstring PermissionRestoreCommand(const std::wstring& backupFile);

} // namespace zev
