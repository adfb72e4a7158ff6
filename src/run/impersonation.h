#pragma once

#include <string>

#include "run/setup.h"

namespace zev {

// Where the impersonation's step lines go while the install runs; none at start-up, when no log is open.
class ImpersonationLog {
public:
    virtual ~ImpersonationLog() = default;
    virtual void StepLine(const std::wstring& text) = 0;
    virtual void BlankLine() = 0;
};

// The thread starts (or stops) acting as the logged-on user. When the system refuses, the run ends with
// exit code 30 (the reason in the log, when one is given, in the notice, or in a silent run's return
// file); a diagnostic run goes on instead.
void BeginImpersonation(Setup& setup, ImpersonationLog* log = nullptr);
void EndImpersonation(Setup& setup, ImpersonationLog* log = nullptr);

// Acts as the logged-on user for as long as it lives when the run is in impersonation mode and does not
// act as that user already; otherwise it does nothing. While the install runs it logs
// " - Starting Impersonation" and " - Ending Impersonation" (when given a log).
class UserImpersonation {
public:
    explicit UserImpersonation(Setup& setup, ImpersonationLog* log = nullptr);
    UserImpersonation(const UserImpersonation&) = delete;
    UserImpersonation& operator=(const UserImpersonation&) = delete;
    // A revert the system refuses ends the run here, as the Part's own end does.
    ~UserImpersonation();
    bool Active() const { return active_; }

private:
    void Line(const wchar_t* text);

    Setup& setup_;
    ImpersonationLog* log_;
    bool active_ = false;
};

} // namespace zev
