#include "engine/run_and_wait.h"

#include <windows.h>

#include "core/setup_error.h"
#include "log/install_log.h"
#include "platform/components.h"
#include "platform/handles.h"
#include "platform/process.h"

namespace zev {

bool RunProgramAndWait(Setup& setup, const std::wstring& program, const std::wstring& arguments,
                       int showCommand, unsigned long* exitCode) {
    // What the log holds reaches the disk before another program may take a long time or fail.
    try {
        FlushInstallLog(setup);
    } catch (const SetupError&) {
        // The next line written reports the failure again, at its own step.
    }
    unsigned long code = 0;
    if (!platform::RunAndWaitPumping(program, arguments, showCommand, &code))
        return false;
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
        platform::PumpWindowMessages();
}

} // namespace zev
