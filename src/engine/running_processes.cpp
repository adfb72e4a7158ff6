/*
 * Runs the running-process check of patches and upgrades, writing each step to the log.
 * CheckRunningProcesses lists processes by the method the system information selects and passes
 * them, with the install targets and folders, to FindInterferingProcesses. It then asks the user,
 * or takes consent in silent runs, ends the processes found and waits for them to let go of their
 * files. When ending fails in a patch run with SilentMode 2, or when the user declines an upgrade
 * into its own folder, the log is closed and the run ends with kExitProcessesNotEnded.
 */
#include "engine/running_processes.h"

#include "engine/file_ops.h"
#include "engine/running_process_rules.h"
#include "log/install_log.h"
#include "log/install_log_lines.h"
#include "platform/process.h"
#include "platform/process_list.h"
#include "run/end_setup.h"
#include "run/exit_codes.h"
#include "run/notices.h"

namespace zev {

namespace {

constexpr wchar_t kDebugPrivilege[] = L"SeDebugPrivilege";
// Ended programs are given this long to let go of their files.
constexpr unsigned long kReleaseWaitMs = 8000;

std::vector<RunningProcess> ListRunningProcesses(const SystemInfo& system) {
    std::vector<platform::ProcessEntry> listed;
    // Example of the choice: a PlatformId other than 2 uses a snapshot, and OsMajor 4 uses the
    // status library. Later 64-bit systems other than Windows 2000 use a snapshot, with its second
    // flag set from OsMajor 6 on. Other systems use the status library.
    if (system.PlatformId != 2) {
        listed = platform::ListProcessesBySnapshot(false, false);
    } else if (system.OsMajor == 4) {
        listed = platform::ListProcessesByStatusLibrary();
    } else {
        // Every error of the listing is passed over: a listing that fails lists nothing.
        platform::SetTokenPrivilege(true, kDebugPrivilege);
        const bool windows2000 = system.OsMajor == 5 && system.OsMinor == 0;
        if (!windows2000 && system.Is64BitWindows)
            listed = platform::ListProcessesBySnapshot(true, system.OsMajor >= 6);
        else
            listed = platform::ListProcessesByStatusLibrary();
        platform::SetTokenPrivilege(false, kDebugPrivilege);
    }
    std::vector<RunningProcess> running;
    running.reserve(listed.size());
    // Paths are moved out of the platform entries, since these entries are not used again.
    for (platform::ProcessEntry& entry : listed)
        running.push_back({std::move(entry.path), entry.id});
    return running;
}

// Ends each interfering process, logging what became of it, and waits for the ended ones to let go
// of their files; false when any could not be ended.
bool EndInterferingProcesses(Setup& setup, const std::vector<RunningProcess>& interfering) {
    platform::SetTokenPrivilege(true, kDebugPrivilege);
    bool allEnded = true;
    std::vector<platform::EndedProcess> ended;
    for (const RunningProcess& process : interfering) {
        const std::wstring which = process.path + L"    ProcID:" + std::to_wstring(process.id);
        platform::EndedProcess result = platform::EndProcess(process.id);
        // A process that could not be ended is logged with the system's error text and makes the
        // result false. The remaining processes are still tried.
        if (result.process) {
            Step(setup, L" - Ended process: " + which);
            ended.push_back(std::move(result));
        } else {
            Step(setup, L" - Could not end process: " + which + L" (" +
                            platform::SystemErrorText(result.error) + L")");
            allEnded = false;
        }
    }
    platform::SetTokenPrivilege(false, kDebugPrivilege);
    // Only processes that were actually ended are waited on, with kReleaseWaitMs as the limit.
    platform::WaitForProcessesToEnd(ended, kReleaseWaitMs);
    return allEnded;
}

bool AskToEnd(Setup& setup) {
    // Any nonzero SilentMode counts as consent, and no question is asked.
    if (setup.run.SilentMode != 0)
        return true;
    // Without a user interface there is no one to agree, so the processes are left running.
    return setup.userInterface && setup.userInterface->AskToEndRunningPrograms(setup);
}

// The log is closed before the exit code is set. EndSetup does not return.
[[noreturn]] void EndWith7(Setup& setup) {
    CloseInstallLog(setup);
    setup.run.SetupExitCode = kExitProcessesNotEnded;
    EndSetup(setup);
}

} // namespace

void CheckRunningProcesses(Setup& setup) {
    RunState& run = setup.run;
    const SystemInfo& system = setup.system;
    Step(setup,
         L" - Since this is a patch or upgrade, check to see if any running processes match any of the "
         L"target paths");
    Step(setup, L" - First we are going to see if we can get the running processes");
    InterferenceAnswer answer;
    // An empty listing skips the search and is reported as no interfering processes.
    std::vector<RunningProcess> running = ListRunningProcesses(system);
    if (!running.empty()) {
        Step(setup, L" - We got the currently running processes");
        Step(setup, L" - **BEGIN RUNNING PROCESSES**");
        for (const std::wstring& line : RunningProcessLines(running))
            Step(setup, line);
        Step(setup, L" - **END RUNNING PROCESSES**");
        InterferenceQuestion question;
        question.running = std::move(running);
        question.entries = &setup.settings.InstallEntries;
        question.programFolder = setup.folders.ProgramFolder;
        question.oldFolder = run.Old.OldFolder;
        // Bare-name matching is used only on 64-bit systems with OsMajor 5 and an OsMinor above 0.
        question.xp64 = system.OsMajor == 5 && system.OsMinor > 0 && system.Is64BitWindows;
        question.context.bareNames = question.xp64;
        // The setup's own process and its parent are never matched, so they are never ended.
        question.context.spared = {platform::CurrentProcessId(), platform::ParentProcessId()};
        answer = FindInterferingProcesses(
            question, [](const std::wstring& folder, const std::wstring& pattern, bool recursive) {
                return FindFiles(folder, pattern, FindKind::Files, recursive, false);
            });
        for (const std::wstring& line : answer.lines)
            Step(setup, line);
    }

    if (answer.interfering.empty()) {
        Step(setup, L" - No problematic currently running processes found");
        BlankLine(setup);
        return;
    }
    Step(setup, L" - One or more interferring currently running processes found - prompt user to end them");
    if (AskToEnd(setup)) {
        Step(setup, L" - User wants them to end, so we'll kill the processes");
        if (EndInterferingProcesses(setup, answer.interfering)) {
            Step(setup, L" - Processes killed successfully - now continuing");
        } else {
            Step(setup, L" - One or more processes couldn't be stopped - alert user to close their programs "
                        L"manually, then continue");
            run.TheCaptionLine =
                L"One or more of the processes that needed to be closed for install to be successful, "
                L"couldn't "
                L"be ended. It is recommended that you manually close all of your non-Setup-related open "
                L"programs before clicking OK.";
            // A patch run with SilentMode 2 writes the return error and ends with code 7 instead
            // of going on. Other runs show the notice and continue.
            if (run.PackageType == L"Patch" && run.SilentMode == 2) {
                WriteReturnError(setup,
                                 L"One or more of your open processes needed to be closed for install to "
                                 L"be successful, but couldn't be automatically ended.");
                EndWith7(setup);
            }
            ShowNotice(setup);
        }
    } else if (DecliningEndsTheRun(run.PackageType, setup.folders.ProgramFolder, run.Old.OldFolder,
                                   answer.programFolderProcess)) {
        Step(setup,
             L" - The user doesn't want them to end, but this is an upgrade where the OLD folder and NEW "
             L"folder are the same and one of the processes is in the folder - cannot continue.");
        run.TheCaptionLine =
            L"Because of the nature of this upgrade, since you chose not to end the interferring "
            L"processes, the upgrade cannot continue.  You should manually close all open programs "
            L"and then try again.";
        ShowNotice(setup);
        // After the notice, the run ends with code 7 while the processes keep running.
        EndWith7(setup);
    } else {
        Step(setup, L" - User doesn't want them to end, so we'll leave the processes alone");
    }
    BlankLine(setup);
}

} // namespace zev
