/*
 * Saves the current security of the object a permission command targets by running the permission
 * tool in list mode with a backup file, and turns a verified backup into the tool's restore
 * command. BuildAclRestoreCommand plans the backup with PlanPermissionBackup and numbers each
 * backup from setup.install.PermissionBackupCount. It runs the tool directly, or as the logged-on
 * user for current-user registry objects. It then judges the exit code, the log and the backup
 * file. AclLogDeniesAccess reads and deletes the tool's log. A kept backup is recorded in
 * InstalledFiles.
 */
#include "system/permission_backup.h"

#include <windows.h>

#include "core/codepage.h"
#include "core/text.h"
#include "engine/file_ops.h"
#include "engine/permission_pass_rules.h"
#include "engine/run_and_wait.h"
#include "log/install_log_lines.h"
#include "platform/file_system.h"
#include "system/permission_backup_rules.h"
#include "system/user_account_run.h"

namespace zev {

namespace {

// Logged after every run that ends without a verified backup; the empty return then means there is
// no restore command.
constexpr wchar_t kCannotRestore[] =
    L" - The security permissions changed by this item cannot be restored at uninstall; they will be "
    L"left as they are.";

// False when the source cannot be read or the target cannot be written; the whole file is read
// into memory before it is written.
bool CopyWhole(const std::wstring& from, const std::wstring& to) {
    const auto bytes = platform::ReadFileBytes(from);
    return bytes && platform::WriteFileBytes(to, *bytes);
}

} // namespace

// The log is deleted whether or not it could be read, so each call consumes it; an unreadable log
// counts as no denial.
bool AclLogDeniesAccess(const std::wstring& path) {
    const auto bytes = platform::ReadFileBytes(path);
    platform::DeleteFilePath(path);
    return bytes && LogTextDeniesAccess(TextFromFileBytes(*bytes));
}

std::wstring BuildAclRestoreCommand(Setup& setup, const std::wstring& command) {
    // A command with no object or no file or registry type gives no plan, so there is no backup
    // and no log line.
    const auto plan = PlanPermissionBackup(command);
    if (!plan)
        return {};
    const Folders& f = setup.folders;
    const std::wstring folder = JoinPath(f.ProgramFolder, L"UninstData");
    if (!platform::FolderExists(folder)) {
        try {
            CreateFolderPath(setup, folder);
        } catch (...) {
            // The backup run below fails for want of its folder and says so.
        }
    }
    // The counter is raised before use, so the first backup is number 1 and each call gets its own
    // names, e.g. zevaclrest1.dat and ZEV-SetACLoutput1.dat.
    const std::wstring n = std::to_wstring(++setup.install.PermissionBackupCount);
    const std::wstring backup = JoinPath(folder, L"zevaclrest" + n + L".dat");
    const std::wstring log = JoinPath(f.TempFolder, L"ZEV-SetACLoutput" + n + L".dat");
    const std::wstring tool = JoinPath(f.TempFolder, kPermissionToolName);
    const std::wstring options = PermissionBackupOptions(*plan, backup);

    // Current-user registry objects are backed up as the logged-on user, so the tool reaches that
    // user's hive. This needs impersonation mode, a user name that is not blank and a temp folder
    // for that user.
    const bool asUser = (ContainsNoCase(options, L"HKEY_CURRENT_USER") || ContainsNoCase(options, L"HKCU")) &&
                        setup.user.ImpersonationMode && !Trim(setup.system.LoggedOnUser).empty() &&
                        !Trim(f.LoggedOnUserTempFolder).empty();
    bool ran = false;
    unsigned long code = 0;
    if (asUser) {
        const std::wstring userTool = JoinPath(f.LoggedOnUserTempFolder, kPermissionToolName);
        // The tool is copied only when it is missing there and the user's temp folder differs from
        // ours, so a file is never copied onto itself.
        if (!platform::FileExists(userTool) && !EqualsNoCase(f.LoggedOnUserTempFolder, f.TempFolder))
            CopyWhole(tool, userTool);
        if (!platform::FileExists(userTool)) {
            Step(setup, L" - Unable to work with non-admin folders/files for impersonation. Skipping item.");
            return {};
        }
        // The user's run writes the backup and the log into its own temp folder. They are copied
        // back to the admin paths afterwards and the user's copies are deleted.
        const std::wstring userBackup = JoinPath(f.LoggedOnUserTempFolder, L"zevaclrest" + n + L".dat");
        const std::wstring userLog = JoinPath(f.LoggedOnUserTempFolder, L"ZEV-SetACLoutput" + n + L".dat");
        const std::wstring userOptions = PermissionBackupOptions(*plan, userBackup);
        Step(setup, L" - Performing as non-admin");
        Step(setup, L" - Attempting to back up security permissions using these settings: " + userOptions);
        ran = RunAsLoggedOnUser(setup, Quoted(userTool) + L" " + userOptions + L" -log " + Quoted(userLog),
                                L"", true, true);
        if (ran) {
            code = setup.install.LastExitCode;
            CopyWhole(userLog, log);
            CopyWhole(userBackup, backup);
            platform::DeleteFilePath(userLog);
            platform::DeleteFilePath(userBackup);
        }
    } else {
        Step(setup, L" - Attempting to back up security permissions using these settings: " + options);
        ran = RunProgramAndWait(setup, tool, options + L" -log " + Quoted(log), SW_HIDE, &code);
    }
    if (!ran) {
        Step(setup, L" - ERROR: Could not find/run ZEV-SetACL. No permissions have been changed.");
        return {};
    }
    // A log that reports denied access turns an exit code of 0 into 99, so the message below names
    // the denial; a nonzero code is kept as it is.
    if (AclLogDeniesAccess(log) && code == 0)
        code = 99;
    // Only a backup that is there and holds something can put the old permissions back.
    const auto saved = platform::ReadFileBytes(backup);
    const bool verified = code == 0 && saved && !saved->empty();
    if (verified)
        Step(setup, L" - Success backing up security permissions");
    else if (code == 99)
        Step(setup, L" - Failure or possible failure backing up security permissions - return error code: 99 "
                    L"(access is denied)");
    else if (code == 0)
        Step(setup, L" - Failure backing up security permissions - the backup file is missing or empty");
    else
        Step(setup, L" - Failure or possible failure backing up security permissions - return error code: " +
                        std::to_wstring(code));
    platform::DeleteFilePath(log);
    // An unverified backup file is deleted, so no restore command can point at a partial or empty
    // backup.
    if (!verified) {
        platform::DeleteFilePath(backup);
        Step(setup, kCannotRestore);
        return {};
    }
    setup.install.InstalledFiles.push_back(backup);
    // The "<IMP>" mark on the returned command records that the backup ran as the logged-on user.
    return PermissionRestoreCommand(backup) + (asUser ? L"<IMP>" : L"");
}

} // namespace zev
