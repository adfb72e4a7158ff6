#pragma once

#include <string>

namespace zev {

// How one command of the run list is started.
enum class RunWay {
    WaitHidden, // a console program, waited for
    WaitNormal, // a windowed program, waited for
    StartHidden,
    StartNormal,
    ShellOpen, // a document or web address, opened through the shell and never waited for
};

// Only a command that names an executable is started directly, and only such a command is waited for.
RunWay ChooseRunWay(bool waitFlag, bool executable, bool console);

// The step line written before the command is started.
std::wstring RunProgramLogLine(RunWay way, const std::wstring& command);

} // namespace zev
