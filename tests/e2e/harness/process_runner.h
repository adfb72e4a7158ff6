#pragma once

#include <windows.h>

#include <string>

#include "platform/handles.h"

namespace zev::test {

// A program started by a test; the exit code is read on the Windows side, whole (3010 stays 3010).
class RunningProgram {
public:
    RunningProgram(const std::wstring& program, const std::wstring& arguments, const std::wstring& folder);
    bool Started() const { return static_cast<bool>(process_); }
    DWORD ProcessId() const { return processId_; }
    // Waits up to `timeoutMs`; true when the program ended.
    bool Wait(DWORD timeoutMs);
    DWORD ExitCode() const;
    // Ends a program that hangs, so that a failing test does not leave it behind.
    void Kill();
    ~RunningProgram();

private:
    platform::UniqueHandle process_;
    DWORD processId_ = 0;
};

struct RunResult {
    bool finished = false;
    DWORD exitCode = 0;
};

// Runs a program to its end (or the time-out, after which it is killed).
RunResult RunProgram(const std::wstring& program, const std::wstring& arguments, const std::wstring& folder,
                     DWORD timeoutMs = 60000);

} // namespace zev::test
