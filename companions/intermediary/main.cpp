// The intermediary of elevated shortcuts, "ZEVIntermediary.exe": a link marked "<NOUAC>" calls it, and it
// asks the Task Scheduler to run the link's hidden helper task, which starts the program with full
// rights and without a prompt. When the task cannot be run it starts nothing (never the program without
// those rights) and says why.
#include <windows.h>

#include <cstdio>
#include <string>

#include "intermediary_command_line.h"
#include "system/scheduled_tasks.h"

namespace zev {
namespace {

enum IntermediaryExit : int {
    kTaskStarted = 0,
    kTaskNotRun = 1,
    kBadCommandLine = 2,
};

int Run() {
    const auto request = ParseIntermediaryArguments(ArgumentsOf(GetCommandLineW()));
    if (!request) {
        MessageBoxW(nullptr,
                    L"This program starts a program of a shortcut through the Task Scheduler and needs "
                    L"\"/R:<task>,\\<folder> /A:<program>\" or \"/U:<task>,\\<folder> /Z:<number>\".",
                    L"ZEVIntermediary", MB_OK | MB_ICONERROR);
        return kBadCommandLine;
    }
    TaskRunParameters parameters;
    parameters.TaskName = request->taskName;
    parameters.TaskFolder = request->taskFolder;
    if (RunScheduledTask(parameters))
        return kTaskStarted;
    const std::wstring what = request->uninstaller ? L"The uninstaller" : L"The program " + request->program;
    const std::wstring text = what + L" was not started: its scheduled task \"" + request->taskName +
                              L"\" in the task folder \"" + request->taskFolder +
                              L"\" could not be run. The Task Scheduler may be stopped, or the task was "
                              L"removed or changed; installing the program again puts the task back.";
    MessageBoxW(nullptr, text.c_str(), request->taskFolder.substr(1).c_str(), MB_OK | MB_ICONERROR);
    return kTaskNotRun;
}

} // namespace
} // namespace zev

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return zev::Run();
}
