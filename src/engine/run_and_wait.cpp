#include "engine/run_and_wait.h"

#include <windows.h>

#include "platform/handles.h"
#include "platform/process.h"
#include "ui/window_support.h"

namespace zev {

bool RunProgramAndWait(Setup& setup, const std::wstring& program, const std::wstring& arguments,
                       int showCommand, unsigned long* exitCode) {
    std::wstring commandLine = platform::QuotedPath(program);
    if (!arguments.empty())
        commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        return false;
    platform::UniqueHandle process(info.hProcess);
    platform::UniqueHandle thread(info.hThread);
    // Wait on the process itself (an exit code of 259 must not look like "still running"), and keep
    // the windows alive meanwhile.
    HANDLE handles[] = {process.get()};
    for (;;) {
        const DWORD result = MsgWaitForMultipleObjects(1, handles, FALSE, INFINITE, QS_ALLINPUT);
        if (result == WAIT_OBJECT_0)
            break;
        if (result == WAIT_OBJECT_0 + 1) {
            ui::PumpMessages();
            continue;
        }
        return false;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    setup.install.LastExitCode = code;
    if (code == 3010)
        setup.settings.REBOOT = 1;
    if (exitCode)
        *exitCode = code;
    return true;
}

void WaitSeconds(Setup& /*setup*/, int seconds) {
    platform::UniqueHandle timer(CreateWaitableTimerW(nullptr, TRUE, nullptr));
    if (!timer) {
        Sleep(static_cast<DWORD>(seconds) * 1000);
        return;
    }
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(seconds) * 10000000LL;
    if (!SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE))
        return;
    HANDLE handles[] = {timer.get()};
    while (MsgWaitForMultipleObjects(1, handles, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
        ui::PumpMessages();
}

} // namespace zev
