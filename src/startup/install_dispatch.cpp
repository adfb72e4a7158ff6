#include "startup/install_dispatch.h"

#include "run/end_setup.h"
#include "run/exit_codes.h"
#include "run/notices.h"
#include "system/earlier_version.h"
#include "ui/Install.h"
#include "ui/InstallMSG.h"
#include "ui/InstallNow.h"
#include "ui/Patch1.h"
#include "ui/classic_options.h"
#include "ui/frmWizard1.h"

namespace zev {

bool ShowClassicWindow(Setup& setup) {
    return ui::ShowInstallWindow(setup);
}

bool ShowWizardWindow(Setup& setup) {
    return ui::ShowWizardWindow(setup);
}

bool ShowPatchWindow(Setup& setup) {
    return ui::ShowPatchWindow(setup);
}

namespace {

// Passive and silent runs: nothing is asked, and there is no window to go back to. A passive run shows
// the "Installing" message while it installs; a silent one shows nothing.
class WindowlessUi : public InstallActionUi {
public:
    explicit WindowlessUi(Setup& setup) : setup_(setup) {}
    bool ConfirmDisclaimer(const std::wstring&) override { return true; }
    bool AskCreateFolder() override { return true; }
    void ShowInstalling() override {
        if (!MayShowWindows(setup_))
            return;
        setup_.ui.closeInstallingMessage = [this] { installing_.Close(); };
        installing_.Show(setup_, nullptr);
    }
    void InstallDone(unsigned long elapsedMs) override { installing_.KeepUpAfter(setup_, elapsedMs); }
    void CloseInstalling() override { installing_.Close(); }
    void ShowSuccess(bool) override {}
    void ReturnToFolderChoice() override {}

private:
    Setup& setup_;
    ui::InstallMSG installing_;
};

} // namespace

void RunClassicInstallAction(Setup& setup) {
    // The window's options as the definition sets them, as if the window had been shown.
    ui::SetDefaultChoices(setup);
    WindowlessUi ui(setup);
    InstallNow(setup, ui);
}

void RunPatchAction(Setup& setup) {
    // Passive and silent runs: nothing to patch ends the run without a word.
    switch (FindPatchTarget(setup)) {
    case PatchTarget::AlreadyApplied:
        setup.run.SetupExitCode = kExitPatchAlreadyInstalled;
        EndSetup(setup);
    case PatchTarget::NotFound:
        setup.run.SetupExitCode = kExitNothingToPatch;
        EndSetup(setup);
    case PatchTarget::Found:
        break;
    }
    ui::SetDefaultChoices(setup);
    WindowlessUi ui(setup);
    ApplyPatch(setup, ui);
}

bool FindEarlierInstallation(Setup& setup) {
    FindEarlierVersion(setup, false);
    return !setup.run.Old.OldVersionFound.empty();
}

} // namespace zev
