#include "engine/run_and_wait.h"

#include <windows.h>

#include "platform/handles.h"
#include "platform/process.h"
#include "ui/window_support.h"

namespace zev {

bool RunProgramAndWait(Setup& /*setup*/, const std::wstring& program, const std::wstring& arguments,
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
    if (exitCode)
        *exitCode = code;
    return true;
}

} // namespace zev
