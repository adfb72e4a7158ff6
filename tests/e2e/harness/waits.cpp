/*
 * Polls conditions for what other programs do in their own time, counts the processes running a
 * program file from a process snapshot, and holds the named manual-reset events at which the gated
 * component and the test meet. Every wait here goes through WaitUntil, which checks its condition
 * every 50 ms.
 */
#include "harness/waits.h"

#include <tlhelp32.h>

#include "core/text.h"

#include "platform/file_system.h"

namespace zev::test {

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition())
            return true;
        // The unsigned subtraction keeps the elapsed time right across a wrap of the tick count;
        // once the limit has passed, the condition gets one last check before the wait gives up.
        if (GetTickCount() - start > timeoutMs)
            return condition();
        Sleep(50);
    }
}

bool WaitUntilGone(const std::wstring& path, DWORD timeoutMs) {
    return WaitUntil([&path] { return !platform::FileExists(path); }, timeoutMs);
}

bool WaitForFile(const std::wstring& path, DWORD timeoutMs) {
    return WaitUntil([&path] { return platform::FileExists(path); }, timeoutMs);
}

int RunningCount(const std::wstring& name) {
    int count = 0;
    platform::UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    // -1 rather than 0, so that WaitUntilNotRunning, which waits for exactly 0, does not take an
    // unreadable list for none running.
    if (!snapshot)
        return -1;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry))
        count += EqualsNoCase(entry.szExeFile, name) ? 1 : 0;
    return count;
}

bool WaitUntilNotRunning(const std::wstring& name, DWORD timeoutMs) {
    return WaitUntil([&] { return RunningCount(name) == 0; }, timeoutMs);
}

// Both events are named, manual-reset and created unset; when a process has already made one of
// that name, the call opens the same event.
RegistrationGate::RegistrationGate()
    : event_(CreateEventW(nullptr, TRUE, FALSE, L"ZEVTestRegistrationGate")),
      arrived_(CreateEventW(nullptr, TRUE, FALSE, L"ZEVTestRegistrationArrived")) {}

bool RegistrationGate::WaitArrived(DWORD timeoutMs) const {
    return arrived_ && WaitForSingleObject(arrived_.get(), timeoutMs) == WAIT_OBJECT_0;
}

void RegistrationGate::Open() {
    if (event_)
        SetEvent(event_.get());
}

} // namespace zev::test
