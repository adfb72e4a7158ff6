/*
 * Ends a successful install after the user confirms it: an optional notice, the restart, the
 * ticked program and read-me, then the configured address, which is opened only after an on-demand
 * connectivity check.
 */
#include "ui/success_end.h"

#include "core/text.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "run/notices.h"
#include "system/open_at_end.h"

namespace zev::ui {

namespace {

// The internet library is loaded only when an address is to be opened: every run would pay for it.
bool Online() {
    using ConnectedStateFn = BOOL(WINAPI*)(LPDWORD, DWORD);
    platform::UniqueModule wininet(LoadLibraryW(L"wininet.dll"));
    if (!wininet)
        return false;
    const auto connected = reinterpret_cast<ConnectedStateFn>(
        reinterpret_cast<void*>(GetProcAddress(wininet.get(), "InternetGetConnectedState")));
    DWORD flags = 0;
    // The flags value is filled in but never read; a missing export or a zero answer both count as
    // offline, and then the address is skipped.
    return connected && connected(&flags, 0) != FALSE;
}

} // namespace

void OpenAddressAfterInstall(Setup& setup) {
    const std::wstring& address = setup.settings.OPENURLINSTALL;
    if (!address.empty() && Online())
        platform::ShellOpen(address, L"", L"");
}

void FinishAfterSuccess(Setup& setup, HWND window, bool restartNow, bool openProgram, bool openReadme) {
    const Settings& s = setup.settings;
    // A message made only of blanks shows nothing. Otherwise the message goes into the run's
    // caption line before ShowNotice is called.
    if (!Trim(s.SuccessEndMessage).empty()) {
        setup.run.TheCaptionLine = s.SuccessEndMessage;
        ShowNotice(setup);
    }
    if (restartNow) {
        ShowWindow(window, SW_HIDE);
        platform::RestartComputer();
    }
    if (openProgram)
        OpenProgramAtEnd(setup);
    if (openReadme)
        OpenReadmeAtEnd(setup);
    OpenAddressAfterInstall(setup);
}

} // namespace zev::ui
