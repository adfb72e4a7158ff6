#include <windows.h>

#include "core/text.h"
#include "engine/install_program.h"
#include "engine/run_and_wait.h"
#include "log/install_log.h"
#include "platform/process.h"
#include "run/command_line.h"
#include "run/end_setup.h"
#include "run/exit_codes.h"
#include "run/install_log_file.h"
#include "run/notices.h"
#include "run/texts.h"
#include "ui/CreateDir.h"
#include "ui/display_time.h"
#include "ui/success_end.h"
#include "ui/wizard_window.h"

namespace zev::ui {

// Next on the information page (or on the welcome page without one): the install action the classic
// window has, shown on this window's installing page. It comes back only when the user is to choose
// again.
void WizardWindow::StartInstall() {
    CopyChoices();
    ShowPage(WizardPage::Installing);
    UpdateWindow(window_);
    InstallNow(setup_, *this);
    ResetObjectsToFirstScreen();
}

bool WizardWindow::ConfirmDisclaimer(const std::wstring&) {
    // Agreed to on the information page already.
    return true;
}

bool WizardWindow::AskCreateFolder() {
    return CreateDir(setup_, window_);
}

void WizardWindow::ShowInstalling() {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    if (setup_.settings.SHOWPROGRESSBAR) {
        progress_.Show(true);
        progressShown_ = true;
    }
    if (animation_)
        gif_.Play();
    UpdateWindow(window_);
    platform::PumpWindowMessages();
}

void WizardWindow::InstallDone(unsigned long elapsedMs) {
    const int seconds = MinimumShowingSeconds(true, animation_, elapsedMs);
    if (seconds > 0)
        WaitSeconds(setup_, seconds);
    if (progressShown_) {
        progress_.Step();
        WaitSeconds(setup_, 1);
    }
}

void WizardWindow::CloseInstalling() {
    StopInstallingDisplay();
}

void WizardWindow::StopInstallingDisplay() {
    if (animation_)
        gif_.Stop();
    progress_.Reset(true);
    progress_.Show(false);
    progressShown_ = false;
}

void WizardWindow::ReturnToFolderChoice() {
    // StartInstall puts the welcome page back when the action returns.
    StopInstallingDisplay();
}

void WizardWindow::ShowSuccess(bool restartRequired) {
    const Settings& s = setup_.settings;
    restartShown_ = restartRequired;
    SendMessageW(openProgram_, BM_SETCHECK, s.OpenProgramChecked ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(readme_, BM_SETCHECK, s.OpenReadmeChecked ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(reboot_, BM_SETCHECK, BST_UNCHECKED, 0);
    ShowPage(WizardPage::Finish);
    finishShown_ = true;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    SetForegroundWindow(window_);
    SetFocus(finish_);
    // OK and Cancel end the run from here.
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void WizardWindow::FinishPressed() {
    if (page_ != WizardPage::Finish || finishing_)
        return;
    finishing_ = true;
    auto shownAndTicked = [](HWND box) {
        return IsWindowVisible(box) && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    };
    const bool restartNow = IsWindowVisible(reboot_) && !shownAndTicked(reboot_);
    if (!IsWindowVisible(reboot_))
        EnableWindow(finish_, FALSE);
    FinishAfterSuccess(setup_, window_, restartNow, shownAndTicked(openProgram_), shownAndTicked(readme_));
    setup_.run.SetupExitCode = kExitSuccess;
    EndSetup(setup_);
}

// Cancel while the install runs and may be undone: before the file phases by putting back what was
// replaced, once the uninstall information exists by the uninstaller it installed.
void WizardWindow::CancelDuringInstall() {
    RunState& run = setup_.run;
    ShowWindow(cancel_, SW_HIDE);
    EnableWindow(cancel_, FALSE);
    run.TheCaptionLine = Text(run, 72);
    if (setup_.log.file) {
        try {
            WriteLogLine(setup_, L"**USER CANCELLED INSTALLATION!**");
            WriteLogLine(setup_, L"");
            WriteLogLine(setup_, L"**INSTALL FAILED!**");
        } catch (...) {
            // The undo matters more than the log's last lines.
        }
    }
    // The log and the backup indexes are closed before anything is undone; the log stays only when asked
    // for, as after an install.
    setup_.install.OverwriteIndex.reset();
    setup_.install.SystemIndex.reset();
    CloseInstallLog(setup_);
    if (!setup_.settings.KEEPLOGFILE && !HasSwitch(run.CommandLine, L"/SHOWLOG"))
        DiscardInstallLog(setup_);
    UndoInstall(setup_);
    StopInstallingDisplay();
    ShowNotice(setup_);
    run.SetupExitCode = kExitCancelled;
    EndSetup(setup_);
}

} // namespace zev::ui
