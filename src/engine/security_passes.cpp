/*
 * Runs the two security passes of an install. ModifyRightsPass changes account privileges through
 * an AccountRights and refreshes policy after any change. SecurityPermissionsPass extracts the
 * ZEV-SetACL tool to the temp folder, builds a command for each ACL item, and runs it either
 * directly or as the logged-on user when it names HKEY_CURRENT_USER. It then reads the tool's log
 * and exit code, and keeps a restore command on the item when the outcome allows. Both passes
 * clear their item lists when the system is older than Windows 2000.
 */
#include "engine/security_passes.h"

#include <windows.h>

#include "checks/rights_rules.h"
#include "core/text.h"
#include "engine/permission_pass_rules.h"
#include "engine/rights_pass_rules.h"
#include "engine/run_and_wait.h"
#include "log/install_log_lines.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "run/notices.h"
#include "system/account_rights.h"
#include "system/permission_backup.h"
#include "system/user_account_run.h"

namespace zev {

namespace {

// The mapping context is whether the run is for a standard user, plus the logged-on user and the
// process user.
AccountContext Accounts(const Setup& setup) {
    return {RunningForStandardUser(setup.system), setup.system.LoggedOnUser, setup.system.ProcessUser};
}

void EndPermissionsPass(Setup& setup) {
    Step(setup, L" - END ACLITEM (Security Permissions) Processing");
    BlankLine(setup);
}

} // namespace

void ModifyRightsPass(Setup& setup, AccountRights& rights) {
    std::vector<RightsItem>& items = setup.settings.RightsItems;
    // An empty list writes no log lines at all.
    if (items.empty())
        return;
    Step(setup, L" - BEGIN ModifyRights (Privileges) Processing");
    if (setup.system.OsMajor <= 4) {
        Step(setup, L" - ERROR: ModifyRights (Privileges) processing requires Windows 2000 or greater.  All "
                    L"processing skipped.");
        // The list is cleared, so RightsUninstallLines finds nothing to write for it.
        items.clear();
    } else {
        const RightsPassResult result = ProcessRightsItems(items, rights, Accounts(setup));
        for (const std::wstring& line : result.lines)
            Step(setup, line);
        // RightsChangesHeld records whether any right was actually changed.
        setup.install.RightsChangesHeld = result.anyChange;
        if (result.anyChange) {
            Step(setup, L" - At least one success, so refreshing policy for both the computer and the user");
            // The first argument is true, then false, giving the computer-and-user refresh the
            // step line announces.
            rights.RefreshSecurityPolicy(true, true);
            rights.RefreshSecurityPolicy(false, true);
        }
    }
    Step(setup, L" - END ModifyRights (Privileges) Processing");
    BlankLine(setup);
}

// The system AccountRights is created only when there are items. The pass then runs against it.
void ModifyRightsPass(Setup& setup) {
    if (setup.settings.RightsItems.empty())
        return;
    const std::unique_ptr<AccountRights> rights = SystemAccountRights();
    ModifyRightsPass(setup, *rights);
}

void SecurityPermissionsPass(Setup& setup) {
    Settings& s = setup.settings;
    // The pass runs only when there is an uninstaller name and at least one ACL item.
    if (s.UninstallerName.empty() || s.AclItems.empty())
        return;
    const Folders& f = setup.folders;
    Step(setup, L" - BEGIN ACLITEM (Security Permissions) Processing");
    if (setup.system.OsMajor < 5) {
        Step(setup, L" - ERROR: ACLITEM (Security Permissions) processing requires Windows 2000 or greater.  "
                    L"All Security Permissions processing skipped.");
        s.AclItems.clear();
        EndPermissionsPass(setup);
        return;
    }
    const std::wstring tool = JoinPath(f.TempFolder, kPermissionToolName);
    // The result of the extraction run is not checked here. Success is judged only by the tool
    // file appearing in the temp folder.
    RunProgramAndWait(setup, PermissionToolSource(setup), L"/GETSETACL", SW_HIDE);
    if (!platform::FileExists(tool)) {
        Step(setup, L" - ERROR: ACLITEM preparation failed.  The uninstaller was unable to extract the "
                    L"ZEV-SetACL.exe program to the temp folder.  Further ACLITEM processing suspended.");
        setup.run.TheCaptionLine =
            L"Notice: Be advised that there was a problem setting security permissions on your computer.  "
            L"Install will continue, but it may or may not install correctly and even if it does, it may not "
            L"operate as intended.";
        ShowNotice(setup);
        s.AclItems.clear();
        EndPermissionsPass(setup);
        return;
    }
    const AccountContext accounts = Accounts(setup);
    const bool forStandardUser = RunningForStandardUser(setup.system);
    bool notice = false;
    for (std::size_t i = 0; i < s.AclItems.size(); ++i) {
        AclItem& item = s.AclItems[i];
        const PermissionCommand command = BuildPermissionCommand(item, accounts);
        if (!command.runsNow)
            continue;
        Step(setup,
             (command.custom ? L" - Attempting to modify security permissions with these custom settings: "
                             : L" - Attempting to modify security permissions with these settings: ") +
                 command.command);
        // The restore command is built before the change runs, unless ACLNOAUTORESTORE is set. It
        // is stored only when the outcome keeps it.
        const std::wstring restore =
            s.ACLNOAUTORESTORE ? L"" : BuildAclRestoreCommand(setup, command.command);

        // Items are numbered from 1 in the log names, so the third item writes
        // ZEV-SetACLoutput3.dat.
        const std::wstring number = std::to_wstring(i + 1);
        const std::wstring log = JoinPath(f.TempFolder, L"ZEV-SetACLoutput" + number + L".dat");
        // All four conditions must hold: the command names HKEY_CURRENT_USER or HKCU, the run is
        // for a standard user, and both the logged-on user and that user's temp folder are known.
        const bool asUser = (ContainsNoCase(command.command, L"HKEY_CURRENT_USER") ||
                             ContainsNoCase(command.command, L"HKCU")) &&
                            forStandardUser && !Trim(setup.system.LoggedOnUser).empty() &&
                            !Trim(f.LoggedOnUserTempFolder).empty();
        bool placed = true;
        bool ran = false;
        unsigned long code = 0;
        platform::PumpWindowMessages();
        if (asUser) {
            const std::wstring userTool = JoinPath(f.LoggedOnUserTempFolder, kPermissionToolName);
            // The tool is copied to the user's temp folder unless it is already there or that
            // folder is the same temp folder. If it still is not there, placed turns false and the
            // item is skipped.
            if (!platform::FileExists(userTool) && !EqualsNoCase(f.LoggedOnUserTempFolder, f.TempFolder)) {
                if (const auto bytes = platform::ReadFileBytes(tool))
                    platform::WriteFileBytes(userTool, *bytes);
            }
            placed = platform::FileExists(userTool);
            if (placed) {
                const std::wstring userLog =
                    JoinPath(f.LoggedOnUserTempFolder, L"ZEV-SetACLoutput" + number + L".dat");
                Step(setup, L" - Performing as non-admin");
                ran = RunAsLoggedOnUser(
                    setup, Quoted(userTool) + L" " + command.command + L" -log " + Quoted(userLog), L"", true,
                    true);
                if (ran) {
                    // The exit code is read from LastExitCode after the run as the user. The
                    // user's log is copied to the temp-folder log path, so AclLogDeniesAccess
                    // reads the same path in both branches.
                    code = setup.install.LastExitCode;
                    if (const auto bytes = platform::ReadFileBytes(userLog))
                        platform::WriteFileBytes(log, *bytes);
                    platform::DeleteFilePath(userLog);
                }
            }
        } else {
            ran = RunProgramAndWait(setup, tool, command.command + L" -log " + Quoted(log), SW_HIDE, &code);
        }
        // The message depends on placed: true means the tool could not be run, false means it
        // could not be placed for impersonation.
        if (!ran) {
            Step(setup,
                 placed
                     ? L" - ERROR: Could not find/run ZEV-SetACL. No permissions have been changed."
                     : L" - Unable to work with non-admin folders/files for impersonation. Skipping item.");
            continue;
        }
        // A log that reports denied access turns a zero exit code into 99, so the outcome is
        // judged by 99 instead of success.
        if (AclLogDeniesAccess(log) && code == 0)
            code = 99;
        const PermissionOutcome outcome = PermissionExitOutcome(code);
        Step(setup, outcome.line);
        // Problems are gathered across all items so that only one notice is shown, after the loop.
        notice = notice || outcome.notice;
        if (outcome.keepRestore && !restore.empty()) {
            item.restoreCommand = restore;
            // PermissionRestoresHeld stays true once any item keeps a restore command.
            setup.install.PermissionRestoresHeld = true;
        }
    }
    if (notice) {
        setup.run.TheCaptionLine =
            L"Notice: There was a problem setting security permissions on your computer. Install will "
            L"continue, "
            L"but be advised that the program may not be installed correctly or operate as intended.";
        ShowNotice(setup);
    }
    EndPermissionsPass(setup);
}

} // namespace zev
