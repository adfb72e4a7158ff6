/*
 * Runs each run-list entry in order. It makes the command absolute and splits it, sets the current
 * folder, and classifies the command. It then logs the chosen way, starts the command through
 * Start, and logs the outcome. Because entry.command is overwritten with its absolute form, the
 * settings keep that form afterwards.
 */
#include "system/run_programs.h"

#include "engine/run_and_wait.h"
#include "log/install_log_lines.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "system/command_parts.h"
#include "system/run_program_way.h"

namespace zev {

namespace {

bool Start(Setup& setup, RunWay way, const CommandParts& parts) {
    switch (way) {
    case RunWay::WaitHidden:
        // The waiting ways go through RunProgramAndWait with the setup; the detached ways do not
        // wait.
        return RunProgramAndWait(setup, parts.programPath, parts.arguments, SW_HIDE);
    case RunWay::WaitNormal:
        return RunProgramAndWait(setup, parts.programPath, parts.arguments, SW_SHOWNORMAL);
    case RunWay::StartHidden:
        return platform::StartDetached(parts.programPath, parts.arguments, SW_HIDE);
    case RunWay::StartNormal:
        return platform::StartDetached(parts.programPath, parts.arguments, SW_SHOWNORMAL);
    case RunWay::ShellOpen:
        break;
    }
    // Only the shell way gets parts.folder passed in; the others rely on the current folder that
    // RunPrograms sets.
    return platform::ShellOpen(parts.programPath, parts.arguments, parts.folder);
}

} // namespace

void RunPrograms(Setup& setup) {
    const std::wstring& source = setup.run.SourceFolder;
    for (RunProgramEntry& entry : setup.settings.RunProgramEntries) {
        entry.command = AbsoluteCommand(entry.command, source);
        const CommandParts parts = SplitCommandLine(entry.command);
        // A program finds its own files beside it; a failed change leaves the source folder current.
        platform::SetCurrentFolder(source);
        if (!parts.folder.empty())
            platform::SetCurrentFolder(parts.folder);
        const bool executable = NamesExecutable(entry.command);
        // The console check is made only for executables; anything else is never console.
        const bool console = executable && platform::IsConsoleProgram(parts.programPath);
        const RunWay way = ChooseRunWay(entry.wait, executable, console);
        Step(setup, RunProgramLogLine(way, entry.command));
        Step(setup, Start(setup, way, parts) ? L" - RUN PROGRAM SUCCESSFUL" : L" - RUN PROGRAM FAILED!");
        // Returning to the source folder after every command gives the next one the same starting
        // state.
        platform::SetCurrentFolder(source);
        platform::PumpWindowMessages();
    }
}

} // namespace zev
