#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/handles.h"

namespace zev::test {

// Asks `condition` again and again until it holds or `timeoutMs` has passed; true when it held. For
// what another program does in its own time: never wait a fixed time instead.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs);

// A file or folder another program removes (an uninstaller deletes itself after it ended).
bool WaitUntilGone(const std::wstring& path, DWORD timeoutMs = 30000);

// A file another program writes.
bool WaitForFile(const std::wstring& path, DWORD timeoutMs = 15000);

// The gate the gated test component (comp_gate.dll) waits at while it is registered: the install stays
// in its file phase until the test opens the gate (or the component's own limit passes), so that the
// test can look at the run's windows or change the machine under it.
class RegistrationGate {
public:
    RegistrationGate();
    RegistrationGate(const RegistrationGate&) = delete;
    RegistrationGate& operator=(const RegistrationGate&) = delete;
    ~RegistrationGate() { Open(); }

    // True once the component waits at the gate. While it waits, the run's window thread answers no
    // messages.
    bool WaitArrived(DWORD timeoutMs = 20000) const;
    void Open();

private:
    platform::UniqueHandle event_;
    platform::UniqueHandle arrived_;
};

// How many processes run the program file `name` (-1 when the list cannot be read).
int RunningCount(const std::wstring& name);
bool WaitUntilNotRunning(const std::wstring& name, DWORD timeoutMs);

// An event that probes started with "wait:<name>" wait for (fixtures/runprobe.cpp): a started probe is
// still running when the program that started it ends. Set when it goes, so no probe stays behind.
class ProbeGate {
public:
    explicit ProbeGate(const wchar_t* name) : event_(CreateEventW(nullptr, TRUE, FALSE, name)) {}
    ProbeGate(const ProbeGate&) = delete;
    ProbeGate& operator=(const ProbeGate&) = delete;
    ~ProbeGate() { Open(); }
    void Open() { SetEvent(event_.get()); }

private:
    platform::UniqueHandle event_;
};

} // namespace zev::test
