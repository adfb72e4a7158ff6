/*
 * Maps a run-list command's flags to a way of starting it and to its log line. A command that is
 * not an executable always goes through the shell, whatever its wait flag. An executable starts
 * hidden exactly when it is a console program.
 */
#include "system/run_program_way.h"

namespace zev {

RunWay ChooseRunWay(bool waitFlag, bool executable, bool console) {
    if (!executable)
        return RunWay::ShellOpen;
    if (waitFlag)
        return console ? RunWay::WaitHidden : RunWay::WaitNormal;
    return console ? RunWay::StartHidden : RunWay::StartNormal;
}

std::wstring RunProgramLogLine(RunWay way, const std::wstring& command) {
    switch (way) {
    case RunWay::WaitHidden:
        return L" - RUN PROGRAM (runmode 0): " + command;
    case RunWay::WaitNormal:
        return L" - RUN PROGRAM: " + command;
    case RunWay::StartHidden:
        return L" - RUN PROGRAM (NO WAIT, runmode 0): " + command;
    case RunWay::StartNormal:
        return L" - RUN PROGRAM (NO WAIT): " + command;
    case RunWay::ShellOpen:
        break;
    }
    // ShellOpen falls through to this line, as does any value outside the enum.
    return L" - RUN PROGRAM (NO WAIT, ShellExecute): " + command;
}

} // namespace zev
