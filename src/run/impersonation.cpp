/*
 * Switches the current thread to the logged-on user's token and back, and ends the run through
 * Refuse with kExitAdminRequired when the system refuses either switch, unless the command line
 * asks for diagnostic mode. UserImpersonation wraps the pair for a scope: it begins only when the
 * user is in impersonation mode and not impersonating yet, and its destructor ends only what that
 * same object began, so nested guards leave the revert to the outermost one.
 */
#include "run/impersonation.h"

#include "platform/process.h"
#include "platform/user_token.h"
#include "run/command_line.h"
#include "run/exit_codes.h"
#include "run/notices.h"

namespace zev {

namespace {

// Never returns, since Refuse ends the run; the step line goes out only when a log sink is given
// and the log file is open.
[[noreturn]] void ImpersonationFailed(Setup& setup, ImpersonationLog* log, const wchar_t* kind,
                                      const wchar_t* silentReason, unsigned long error) {
    const std::wstring text =
        L"ERROR: An unexpected error occurred trying to install as an Administrator under "
        L"your Non-Admin (i.e. Standard) account.  Please re-run Setup from within an "
        L"actual Administrator account.  (" +
        std::wstring(kind) + L" error: " + std::to_wstring(error) + L")";
    if (log && setup.log.file) {
        log->BlankLine();
        log->StepLine(L" - " + text);
    }
    Refuse(setup, kExitAdminRequired, text, silentReason);
}

} // namespace

void BeginImpersonation(Setup& setup, ImpersonationLog* log) {
    UserAccount& user = setup.user;
    // A missing token counts as a failure and takes the same path as a refused impersonation.
    if (user.UserToken && platform::ImpersonateUser(user.UserToken.get())) {
        user.Impersonating = true;
        return;
    }
    const unsigned long error = platform::LastErrorNumber();
    // In diagnostic mode the failure is ignored and Impersonating stays false, so the thread keeps
    // running as the process user.
    if (!IsDiagnosticMode(setup.run.CommandLine))
        ImpersonationFailed(
            setup, log, L"Impersonate",
            L"Administrator account required to install this. (Impersonate error under non-admin "
            L"account)",
            error);
}

void EndImpersonation(Setup& setup, ImpersonationLog* log) {
    if (platform::RevertToProcessUser()) {
        setup.user.Impersonating = false;
        return;
    }
    const unsigned long error = platform::LastErrorNumber();
    if (!IsDiagnosticMode(setup.run.CommandLine))
        ImpersonationFailed(setup, log, L"Revert",
                            L"Administrator account required to install this. (Revert error under non-admin "
                            L"account)",
                            error);
}

UserImpersonation::UserImpersonation(Setup& setup, ImpersonationLog* log) : setup_(setup), log_(log) {
    if (!setup.user.ImpersonationMode || setup.user.Impersonating)
        return;
    Line(L" - Starting Impersonation");
    BeginImpersonation(setup, log);
    // Taken from the flag rather than assumed, so an ignored diagnostic-mode failure leaves
    // active_ false and the destructor reverts nothing.
    active_ = setup.user.Impersonating;
}

UserImpersonation::~UserImpersonation() {
    if (!active_)
        return;
    Line(L" - Ending Impersonation");
    EndImpersonation(setup_, log_);
}

void UserImpersonation::Line(const wchar_t* text) {
    if (log_ && setup_.install.InstallInProgress && setup_.log.file)
        log_->StepLine(text);
}

} // namespace zev
