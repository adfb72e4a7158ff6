/*
 * Runs a patch: it finds the installation the patch updates, shows a modeless window describing
 * it, and applies the patch when Next is pressed. PatchWindow::Create calls FindPatchTarget and
 * ends silent runs that have nothing to patch. Otherwise it lays out the window and fills it
 * according to the target. Next calls ApplyPatch with the window itself as the InstallActionUi, so
 * the install drives the window's installing message through those callbacks. DoingTheInstall is
 * shared state: ApplyPatch sets it, and Cancel and the close box do nothing while it is set.
 */
#include "ui/Patch1.h"

#include <memory>

#include "core/setup_error.h"
#include "core/text.h"
#include "engine/install_program.h"
#include "engine/upgrade.h"
#include "log/install_log.h"
#include "platform/process.h"
#include "run/command_line.h"
#include "run/end_setup.h"
#include "run/exit_codes.h"
#include "run/language.h"
#include "run/notices.h"
#include "run/texts.h"
#include "system/earlier_version.h"
#include "ui/Disclaimer.h"
#include "ui/InstallMSG.h"
#include "ui/dialog_window.h"
#include "ui/key_preview.h"
#include "ui/window_support.h"

namespace zev {

PatchTarget FindPatchTarget(Setup& setup) {
    FindEarlierVersion(setup, false);
    // The applied-patch check comes before the found-version check, so a patch already in place
    // reads as AlreadyApplied even though a version was found.
    if (PatchAlreadyApplied(setup))
        return PatchTarget::AlreadyApplied;
    return setup.run.Old.OldVersionFound.empty() ? PatchTarget::NotFound : PatchTarget::Found;
}

void ApplyPatch(Setup& setup, InstallActionUi& ui) {
    RunState& run = setup.run;
    InstallState& install = setup.install;
    // Calling this again while an install runs does nothing; the same flag also blocks Cancel and
    // closing in the meantime.
    if (install.DoingTheInstall)
        return;
    install.DoingTheInstall = true;
    // Declining the agreement clears the flag so that Next can be pressed again.
    if (!ConfirmAgreement(setup, ui, false)) {
        install.DoingTheInstall = false;
        return;
    }
    // A patch always installs into the folder of the version it found.
    setup.folders.ProgramFolder = run.Old.OldFolder;
    // Only silent mode 2 hides the installing message; modes 0 and 1 show it.
    if (run.SilentMode != 2)
        ui.ShowInstalling();
    const ULONGLONG started = GetTickCount64();
    try {
        InstallProgram(setup);
    } catch (...) {
        const ErrorReport error = CurrentError();
        EndAfterInstallFailure(setup, kExitPatchFailed, error.number, error.description);
    }
    // The elapsed milliseconds go to InstallDone, which in the patch window passes them on to the
    // installing message's KeepUpAfter.
    ui.InstallDone(static_cast<unsigned long>(GetTickCount64() - started));
    ui.CloseInstalling();
    CloseInstallLog(setup);
    // The log is kept only when KEEPLOGFILE is set or the /SHOWLOG switch is given.
    if (!setup.settings.KEEPLOGFILE && !HasSwitch(run.CommandLine, L"/SHOWLOG"))
        DiscardInstallLog(setup);
    // A restart is needed when REBOOT is 1 or when any file was in use.
    const bool restart = setup.settings.REBOOT == 1 || install.InUseCount > 0;
    // The closing notice gets text 59, with text 47 added on a second line when a restart is due.
    run.TheCaptionLine = restart ? Text(run, 59) + L"\r\n" + Text(run, 47) : Text(run, 59);
    // PatchReboot is set only for the notice shown here and is cleared straight after it.
    run.PatchReboot = restart;
    if (run.SilentMode == 0) {
        ShowNotice(setup);
    } else if (restart) {
        // In a silent run, /IU or /NORESTART replaces the restart with the restart-suppressed exit
        // code.
        if (HasSwitch(run.CommandLine, L"/IU") || HasSwitch(run.CommandLine, L"/NORESTART"))
            run.SetupExitCode = kExitRestartSuppressed;
        else
            platform::RestartComputer();
    }
    run.PatchReboot = false;
    EndSetup(setup);
}

} // namespace zev

namespace zev::ui {

namespace {

constexpr wchar_t kClassName[] = L"ZEVPatch1";
constexpr int kIdTitle = 1001;
constexpr int kIdDescriptionTitle = 1002;
constexpr int kIdInfo = 1003;
constexpr int kIdInstructions = 1004;
// Next and Cancel carry the dialog ids, so that Enter applies and Escape cancels.
constexpr int kIdNext = IDOK;
constexpr int kIdCancel = IDCANCEL;
constexpr COLORREF kDarkBlue = RGB(0, 0, 0x80);

class PatchWindow : public DialogWindow, public InstallActionUi {
public:
    explicit PatchWindow(Setup& setup) : setup_(setup) {}

    bool Create() {
        RunState& run = setup_.run;
        const Settings& s = setup_.settings;
        const PatchTarget target = FindPatchTarget(setup_);
        // Silent runs with nothing to patch end here with the matching code. Interactive runs go
        // on and show the reason in the window.
        if (target != PatchTarget::Found && run.SilentMode != 0) {
            run.SetupExitCode =
                target == PatchTarget::AlreadyApplied ? kExitPatchAlreadyInstalled : kExitNothingToPatch;
            EndSetup(setup_);
        }
        if (!CreateFrame(kClassName, s.NAME + s.VERSION,
                         WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WS_EX_CONTROLPARENT,
                         nullptr))
            return false;
        // A language base of 0 counts as 100.
        const int base = run.LanguageBase == 0 ? 100 : run.LanguageBase;
        // Languages 800 to 1200 get their LanguageFont variant at 12 points, or at 14 points for
        // base 1000.
        const bool asian = base >= 800 && base <= 1200;
        const double size = base == 1000 ? 14 : 12;
        const auto font = [&](const wchar_t* face, double points, bool bold, bool underline) {
            HFONT plain = Font(face, points, bold, underline);
            return asian ? LanguageFont(plain, size, base) : plain;
        };
        HWND title = AddControl(L"STATIC", s.NAME + s.VERSION, SS_LEFT | SS_NOPREFIX, kIdTitle,
                                font(L"Arial", 15.75, true, false));
        SetTextColour(title, kDarkBlue);
        const bool found = target == PatchTarget::Found;
        // The description title is underlined only when a version to patch was found.
        descriptionTitle_ = AddControl(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kIdDescriptionTitle,
                                       font(L"Arial", 9.75, true, found));
        info_ =
            AddControl(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kIdInfo, font(L"Arial", 9.75, false, false));
        instructions_ = AddControl(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kIdInstructions,
                                   font(L"Arial", 12, false, false));
        SetTextColour(instructions_, kDarkBlue);
        HFONT buttonFont = font(L"Arial", 11.25, true, false);
        cancel_ = AddControl(L"BUTTON", Text(run, 11), BS_PUSHBUTTON | WS_TABSTOP, kIdCancel, buttonFont);
        next_ =
            AddControl(L"BUTTON", Text(run, 61) + L" >", BS_DEFPUSHBUTTON | WS_TABSTOP, kIdNext, buttonFont);

        // The layout is in twips and 8400 wide; Place converts each rectangle to pixels.
        const int width = 8400;
        Place(title, 240, 240, width - 480, 480);
        Place(descriptionTitle_, 240, 900, width - 480, 300);
        Place(info_, 240, 1260, width - 480, 1500);
        Place(instructions_, 240, 2880, width - 480, 1200);
        // Languages with longer button texts get wider buttons further left.
        const bool wide = base > 100 && base < 800;
        // Wide buttons apply to bases 101 to 799. With wide buttons, Next sits at 5660 and Cancel
        // at 3040, both 2500 wide. Otherwise Next sits at 6660 and Cancel at 5040, both 1500 wide.
        // Either way Next ends at 8160, 240 twips inside the right edge.
        const int buttonWidth = wide ? 2500 : 1500;
        const int nextLeft = width - 240 - 1500 - (wide ? 1000 : 0);
        const int cancelLeft = nextLeft - 1500 - 120 - (wide ? 1000 : 0);
        Place(next_, nextLeft, 4320, buttonWidth, 420);
        Place(cancel_, cancelLeft, 4320, buttonWidth, 420);
        // The client area is 5040 twips high, which leaves 300 twips below the buttons.
        SetClientSize(Tx(width), Ty(4320 + 420 + 300));

        if (found) {
            // Text 57 or text 56 follows, depending on whether the definition names an
            // uninstaller.
            const std::wstring instruction = Text(run, 58) + L" " + run.Old.OldVersionFound + L".  " +
                                             Text(run, s.UninstallerName.empty() ? 57 : 56);
            SetWindowTextW(descriptionTitle_, Text(run, 60).c_str());
            // A blank PATCHINFO hides the description title and puts the instruction where the
            // info would be.
            if (!Trim(s.PATCHINFO).empty()) {
                SetWindowTextW(info_, s.PATCHINFO.c_str());
                SetWindowTextW(instructions_, instruction.c_str());
            } else {
                ShowWindow(descriptionTitle_, SW_HIDE);
                SetWindowTextW(info_, instruction.c_str());
            }
        } else {
            // Nothing to do here: why, and only Cancel, in Next's place.
            SetWindowTextW(descriptionTitle_,
                           Text(run, target == PatchTarget::AlreadyApplied ? 54 : 55).c_str());
            ShowWindow(info_, SW_HIDE);
            ShowWindow(instructions_, SW_HIDE);
            ShowWindow(next_, SW_HIDE);
            Place(cancel_, nextLeft, 4320, buttonWidth, 420);
            SendMessageW(window_, DM_SETDEFID, kIdCancel, 0);
        }
        CenterOnScreen(window_);
        // First activation: the welcome splash goes.
        HideWelcomeSplash();
        preview_.Attach(window_);
        ShowWindow(window_, SW_SHOW);
        SetForegroundWindow(window_);
        // Focus goes to whichever button is left to press.
        SetFocus(found ? next_ : cancel_);
        return true;
    }

    // InstallActionUi
    bool ConfirmDisclaimer(const std::wstring& file) override {
        // Shows the disclaimer over this window; the answer is always true.
        Disclaimer(setup_, window_, file);
        return true;
    }
    bool AskCreateFolder() override { return true; }
    void ShowInstalling() override {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        // The close action is published in setup_.ui so that other code can take down the
        // installing message. It captures this, which the static in ShowPatchWindow keeps alive.
        setup_.ui.closeInstallingMessage = [this] { installing_.Close(); };
        installing_.Show(setup_, window_);
    }
    void InstallDone(unsigned long elapsedMs) override { installing_.KeepUpAfter(setup_, elapsedMs); }
    void CloseInstalling() override {
        installing_.Close();
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    }
    // The success and folder-choice callbacks do nothing in this window.
    void ShowSuccess(bool) override {}
    void ReturnToFolderChoice() override {}

private:
    void Cancel() {
        // Cancel is ignored during an install. Otherwise it discards the log and ends the run with
        // the cancelled code, replacing any code set before.
        if (setup_.install.DoingTheInstall)
            return;
        DiscardInstallLog(setup_);
        setup_.run.SetupExitCode = kExitCancelled;
        EndSetup(setup_);
    }

    void OnCommand(int id, int code, HWND) override {
        // Only clicks act; other notifications from the buttons are ignored.
        if (code != BN_CLICKED)
            return;
        // The visibility check stops IDOK, which Enter can send, from applying a patch while only
        // Cancel is shown.
        if (id == kIdNext && IsWindowVisible(next_)) {
            // The window is disabled so that no further input reaches it during the install.
            EnableWindow(window_, FALSE);
            ApplyPatch(setup_, *this);
            EnableWindow(window_, TRUE);
        } else if (id == kIdCancel) {
            Cancel();
        }
    }

    void OnClose() override {
        // Closing keeps a code set already.
        if (setup_.install.DoingTheInstall)
            return;
        DiscardInstallLog(setup_);
        if (setup_.run.SetupExitCode == 0)
            setup_.run.SetupExitCode = kExitCancelled;
        EndSetup(setup_);
    }

    Setup& setup_;
    InstallMSG installing_;
    HWND descriptionTitle_ = nullptr;
    HWND info_ = nullptr;
    HWND instructions_ = nullptr;
    HWND next_ = nullptr;
    HWND cancel_ = nullptr;
    KeyPreview preview_;
};

} // namespace

bool ShowPatchWindow(Setup& setup) {
    // The window lives until the run ends through EndSetup, which ends the process.
    static std::unique_ptr<PatchWindow> window;
    // A second call replaces the earlier window and destroys it.
    window = std::make_unique<PatchWindow>(setup);
    return window->Create();
}

} // namespace zev::ui
