#include "startup/install_dispatch.h"

#include "startup/end_setup.h"
#include "startup/exit_codes.h"
#include "startup/notices.h"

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

void RunClassicInstallAction(Setup& setup) {
    NotAvailable(setup, L"install programs");
}

void RunPatchAction(Setup& setup) {
    NotAvailable(setup, L"apply patches");
}

bool FindEarlierInstallation(Setup& /*setup*/) {
    return false;
}


} // namespace zev
