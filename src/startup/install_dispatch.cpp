#include "startup/install_dispatch.h"

#include "startup/end_setup.h"
#include "startup/exit_codes.h"
#include "startup/notices.h"
#include "ui/InstallNow.h"

namespace zev {

namespace {

[[noreturn]] void NotAvailable(Setup& setup, const wchar_t* what) {
    const std::wstring text = std::wstring(L"This setup program cannot ") + what + L" yet.";
    Refuse(setup, kExitUnexpectedError, text, text);
}

} // namespace

bool ShowClassicWindow(Setup& /*setup*/) {
    return false;
}

bool ShowWizardWindow(Setup& /*setup*/) {
    return false;
}

bool ShowPatchWindow(Setup& setup) {
    NotAvailable(setup, L"apply patches");
}

namespace {

// Passive and silent runs: nothing is asked, and there is no window to go back to.
class WindowlessUi : public InstallActionUi {
public:
    bool ConfirmDisclaimer(const std::wstring&) override { return true; }
    bool AskCreateFolder() override { return true; }
    void ShowInstalling() override {}
    void CloseInstalling() override {}
    void ShowSuccess(bool) override {}
    void ReturnToFolderChoice() override {}
};

} // namespace

void RunClassicInstallAction(Setup& setup) {
    WindowlessUi ui;
    InstallNow(setup, ui);
}

void RunPatchAction(Setup& setup) {
    NotAvailable(setup, L"apply patches");
}

bool FindEarlierInstallation(Setup& /*setup*/) {
    return false;
}


} // namespace zev
