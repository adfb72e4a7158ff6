#include "harness/waits.h"

#include "platform/file_system.h"

namespace zev::test {

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition())
            return true;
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
