/*
 * Builds the classic install window and runs the choice of folder and options up to the install.
 * The window fills its controls from the run's texts and ClassicWindowChoices, lays them out in
 * twips and shows Restore Defaults once the user changes something. Install Now copies the
 * controls back into the choices and hands the work to InstallNow, with this window as the
 * InstallActionUi through which the disclaimer, the folder question, the installing message, the
 * success dialog or a return to the folder choice appear. quiet_ marks changes made by code so
 * they do not count as the user's, and folderLocked_ holds while an upgrade fixes the folder.
 */
#include "ui/Install.h"

#include <algorithm>
#include <memory>

#include "core/text.h"
#include "log/install_log.h"
#include "run/end_setup.h"
#include "run/exit_codes.h"
#include "run/language.h"
#include "run/notices.h"
#include "run/texts.h"
#include "ui/CreateDir.h"
#include "ui/Disclaimer.h"
#include "ui/InstSuccess.h"
#include "ui/InstallMSG.h"
#include "ui/InstallNow.h"
#include "ui/alt_keys.h"
#include "ui/classic_options.h"
#include "ui/dialog_window.h"
#include "ui/folder_controls.h"
#include "ui/key_preview.h"
#include "ui/window_support.h"

namespace zev::ui {

namespace {

constexpr wchar_t kClassName[] = L"ZEVInstall";
constexpr int kIdTitle = 1001;
constexpr int kIdInstructions = 1002;
constexpr int kIdAllUsers = 1003;
constexpr int kIdCurrentUser = 1004;
constexpr int kIdDriveLabel = 1005;
constexpr int kIdDrive = 1006;
constexpr int kIdFolderLabel = 1007;
constexpr int kIdFolder = 1008;
constexpr int kIdSelectedLabel = 1009;
constexpr int kIdSelected = 1010;
constexpr int kIdRestore = 1011;
constexpr int kIdPrograms = 1012;
constexpr int kIdStartMenu = 1013;
constexpr int kIdDesktop = 1014;
// Install Now and Cancel carry the dialog ids, so that Enter installs and Escape cancels.
constexpr int kIdInstallNow = IDOK;
constexpr int kIdCancel = IDCANCEL;

constexpr COLORREF kTitleBlue = RGB(0, 0, 0xC0);
constexpr COLORREF kTextBlue = RGB(0, 0, 0x80);
// Height added to everything below the instructions when the all-users or only-me box is shown.
constexpr int kScopeRowTwips = 400;

class InstallWindow : public DialogWindow, public InstallActionUi {
public:
    explicit InstallWindow(Setup& setup) : setup_(setup) {}

    // Order matters here. Defaults are set once the controls exist, captions and checks follow the
    // defaults, and the default folder comes after the captions, so an upgrade that fixes the
    // folder has already locked it and ShowDefaultFolder skips it.
    bool Create() {
        const Settings& s = setup_.settings;
        const RunState& run = setup_.run;
        if (!CreateFrame(kClassName, s.NAME + s.VERSION + L" " + Text(run, 2),
                         WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WS_EX_CONTROLPARENT,
                         nullptr))
            return false;
        CreateControls();
        SetDefaultChoices(setup_);
        SetCaptionsandOptions();
        ShowDefaultFolder();
        CenterOnScreen(window_);
        HideWelcomeSplash();
        preview_.Attach(window_);
        ShowWindow(window_, SW_SHOW);
        SetForegroundWindow(window_);
        SetFocus(installNow_);
        return true;
    }

    // InstallActionUi
    bool ConfirmDisclaimer(const std::wstring& file) override {
        Disclaimer(setup_, window_, file);
        return true;
    }
    bool AskCreateFolder() override { return CreateDir(setup_, window_); }
    void ShowInstalling() override {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        // Gives the setup a way to close the installing message from elsewhere; the captured
        // window lives in the static of ShowInstallWindow.
        setup_.ui.closeInstallingMessage = [this] { installing_.Close(); };
        installing_.Show(setup_, window_);
    }
    void InstallDone(unsigned long elapsedMs) override { installing_.KeepUpAfter(setup_, elapsedMs); }
    void CloseInstalling() override { installing_.Close(); }
    void ShowSuccess(bool restartRequired) override {
        // This window is hidden, and the success dialog is shown with no owner.
        ShowWindow(window_, SW_HIDE);
        InstSuccess(setup_, nullptr, restartRequired);
    }
    // Passing true bypasses the DoingTheInstall check in RestoreDefaults, so the folder choice
    // comes back even during the install.
    void ReturnToFolderChoice() override {
        installing_.Close();
        ShowWindow(window_, SW_SHOW);
        RestoreDefaults(true);
    }

private:
    HWND Box(int id, const std::wstring& text = L"") {
        return AddControl(L"BUTTON", text, BS_AUTOCHECKBOX | WS_TABSTOP, id, controlFont_);
    }

    void CreateControls() {
        // Here an unset base (0) becomes kEnglish, which decides both the font sizes and the
        // English captions.
        const int base = setup_.run.LanguageBase == 0 ? kEnglish : setup_.run.LanguageBase;
        // For the Asian and Cyrillic languages the language's font first: instructions 14 points,
        // labels 12, check boxes 10, buttons 11 (16 and 14 in traditional Chinese).
        const bool asian = base >= 800 && base <= 1200;
        // Bases 800 to 1200 get language fonts at fixed point sizes; other languages use the
        // 8-point dialog font for everything except the title and Install Now, which use Arial.
        const bool big = base == kChineseTraditional;
        HFONT dialogFont = Font(L"MS Shell Dlg", 8);
        titleFont_ = LanguageFont(Font(L"Arial", 15.75, true), 0, base);
        instructionsFont_ = asian ? LanguageFont(dialogFont, big ? 16 : 14, base) : dialogFont;
        labelFont_ = asian ? LanguageFont(dialogFont, big ? 14 : 12, base) : dialogFont;
        controlFont_ = asian ? LanguageFont(dialogFont, 10, base) : dialogFont;
        buttonFont_ = asian ? LanguageFont(dialogFont, 11, base) : dialogFont;
        // Step 11 of the window's load: the drive and folder lists in the language's font.
        HFONT listFont = LanguageFont(dialogFont, 0, base);
        // Install Now uses Arial at 12 except in those languages, where it shares the button font.
        HFONT installFont = asian ? buttonFont_ : Font(L"Arial", 12, true);

        title_ = AddControl(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kIdTitle, titleFont_);
        SetTextColour(title_, kTitleBlue);
        instructions_ = AddControl(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kIdInstructions, instructionsFont_);
        allUsers_ = Box(kIdAllUsers);
        currentUser_ = Box(kIdCurrentUser);
        driveLabel_ = AddControl(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kIdDriveLabel, labelFont_);
        drives_.Create(window_, kIdDrive, listFont);
        folderLabel_ = AddControl(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kIdFolderLabel, labelFont_);
        tree_.Create(window_, kIdFolder, listFont);
        selectedLabel_ = AddControl(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kIdSelectedLabel, labelFont_);
        selected_ =
            AddControl(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, kIdSelected, labelFont_, WS_EX_CLIENTEDGE);
        SetTextColour(selected_, kTextBlue);
        installNow_ = AddControl(L"BUTTON", L"", BS_DEFPUSHBUTTON | BS_MULTILINE | WS_TABSTOP, kIdInstallNow,
                                 installFont);
        cancel_ = AddControl(L"BUTTON", L"", BS_PUSHBUTTON | WS_TABSTOP, kIdCancel, buttonFont_);
        restore_ = AddControl(L"BUTTON", L"", BS_PUSHBUTTON | WS_TABSTOP, kIdRestore, buttonFont_);
        programs_ = Box(kIdPrograms);
        startMenu_ = Box(kIdStartMenu);
        desktop_ = Box(kIdDesktop);
        // Restore Defaults starts hidden and is shown after the first change by the user.
        ShowWindow(restore_, SW_HIDE);
    }

    // Positions; the row of the all-users / only-me box, when shown, pushes the rest down once.
    void Layout() {
        const bool scopeRow = setup_.choices.AllUsersShown || setup_.choices.CurrentUserShown;
        const int s = scopeRow ? kScopeRowTwips : 0;
        Place(title_, 240, 120, 8160, 450);
        Place(instructions_, 240, 600, 8160, 700);
        // The all-users and only-me boxes are placed at the same spot.
        Place(allUsers_, 240, 1340, 8160, 300);
        Place(currentUser_, 240, 1340, 8160, 300);
        Place(driveLabel_, 240, 1340 + s, 3600, 300);
        Place(drives_.Handle(), 240, 1640 + s, 3600, 2400);
        Place(folderLabel_, 240, 2040 + s, 3600, 300);
        Place(tree_.Handle(), 240, 2340 + s, 3600, 2040);
        Place(installNow_, 4320, 1640 + s, 1900, 960);
        Place(cancel_, 6420, 1640 + s, 1980, 420);
        Place(restore_, 6420, 2180 + s, 1980, 420);
        // Spanish needs the room of two lines beside the box.
        const bool spanish = setup_.run.LanguageBase == kSpanish;
        Place(selectedLabel_, 240, (spanish ? 4560 : 4600) + s, 2280, spanish ? 420 : 300);
        // The box starts after its label, however wide the language makes that.
        const int labelRight = Tx(240) + MeasureText(labelFont_, WindowText(selectedLabel_), 0).cx + Tx(120);
        // The label's right edge is its left plus its measured text width plus 120 twips, and the
        // box starts there or at 2580 twips, whichever is further right, then runs to 8400.
        const int boxLeft = std::max(Tx(2580), labelRight);
        // The label is resized to its measured width, overriding the Place above.
        MoveWindow(selectedLabel_, Tx(240), Ty((spanish ? 4560 : 4600) + s), labelRight - Tx(240),
                   Ty(spanish ? 420 : 330), FALSE);
        MoveWindow(selected_, boxLeft, Ty(4560 + s), Tx(8400) - boxLeft, Ty(330), FALSE);
        // The shown shortcut boxes from the left, 100 twips apart.
        int left = Tx(240);
        const int top = Ty(5040 + s);
        // Each box is as wide as its text plus the check mark and a 120-twip gap.
        const int check = GetSystemMetrics(SM_CXMENUCHECK) + Tx(120);
        for (HWND box : {programs_, startMenu_, desktop_}) {
            // The window itself may not be shown yet: the box's own style tells.
            if (!(GetWindowLongPtrW(box, GWL_STYLE) & WS_VISIBLE))
                continue;
            const int width = MeasureText(controlFont_, WindowText(box), 0).cx + check;
            MoveWindow(box, left, top, width, Ty(330), FALSE);
            left += width + Tx(100);
        }
        // The client area grows by the same offset: with a scope row it is 5520 + 400 = 5920 twips
        // high.
        SetClientSize(Tx(8640), Ty(5520 + s));
        InvalidateRect(window_, nullptr, TRUE);
    }

    void SetText(HWND control, const std::wstring& text) { SetWindowTextW(control, text.c_str()); }
    void SetChecked(HWND box, bool checked) {
        SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    void SetShown(HWND control, bool shown) { ShowWindow(control, shown ? SW_SHOW : SW_HIDE); }
    bool Checked(HWND box) const { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

    void SetCaptionsandOptions() {
        const Settings& s = setup_.settings;
        const RunState& run = setup_.run;
        const int base = run.LanguageBase == 0 ? kEnglish : run.LanguageBase;
        const bool english = base == kEnglish;
        // Russian puts the text before the name, other languages after it.
        SetText(title_, base == kRussian ? Text(run, 3) + L" " + s.NAME : s.NAME + L" " + Text(run, 3));
        SetText(instructions_, english ? L"Select the folder in which you wish to install " + s.NAME +
                                             L".  When you are ready, click the 'Install Now' button and " +
                                             s.NAME + L" will be installed."
                                       : Text(run, 4));
        SetText(driveLabel_, Text(run, 7));
        SetText(folderLabel_, Text(run, 8));
        SetText(selectedLabel_, Text(run, 9));
        SetText(installNow_, english ? L"Install\r\nNow!" : Text(run, 10));
        SetText(cancel_, Text(run, 11));
        SetText(restore_, Text(run, 15));
        SetText(programs_, Text(run, 12));
        SetText(startMenu_, Text(run, 13));
        SetText(desktop_, Text(run, 14));
        SetText(currentUser_, Text(run, 81));
        SetText(allUsers_, Text(run, 82));

        const ClassicWindowChoices& c = setup_.choices;
        SetShown(allUsers_, c.AllUsersShown);
        SetChecked(allUsers_, c.AllUsers);
        SetShown(currentUser_, c.CurrentUserShown);
        SetChecked(currentUser_, c.CurrentUser);
        SetShown(programs_, c.ProgramsShown);
        SetChecked(programs_, c.Programs);
        SetShown(startMenu_, c.StartMenuShown);
        SetChecked(startMenu_, c.StartMenu);
        SetShown(desktop_, c.DesktopShown);
        SetChecked(desktop_, c.Desktop);
        // Upgrade texts and the folder lock override the normal captions, so they come after them.
        if (UpgradingEarlierInstallation(setup_))
            ApplyUpgradeMode();
        // Layout runs after the boxes are shown or hidden, because it skips hidden shortcut boxes.
        Layout();
    }

    // An earlier installation is being upgraded: UPGRADEFOLDERMODE says what the user may still change.
    void ApplyUpgradeMode() {
        const RunState& run = setup_.run;
        const ClassicWindowChoices& c = setup_.choices;
        const bool english = run.LanguageBase == kEnglish || run.LanguageBase == 0;
        switch (setup_.settings.UPGRADEFOLDERMODE) {
        // Modes 1 and 2 share the found-name sentence, and mode 2 also locks the folder. Mode 3
        // shows and locks the earlier folder and hides Restore Defaults; any other value leaves
        // the normal window.
        case 1:
            SetText(instructions_, Text(run, 48) + L" " + c.UpgradeFoundName + L" " + Text(run, 49));
            break;
        case 2:
            SetText(instructions_, Text(run, 48) + L" " + c.UpgradeFoundName + L" " + Text(run, 49));
            LockFolder();
            break;
        case 3:
            SetText(instructions_,
                    english ? L"This wizard found " + c.UpgradeFoundName +
                                  L" on your computer in the following folder. It will be upgraded."
                            : Text(run, 48) + L" " + c.UpgradeFoundName + L". " + Text(run, 50));
            ShowFolder(c.UpgradeFoundFolder, c.UpgradeFoundFolder);
            LockFolder();
            SetShown(restore_, false);
            break;
        default:
            break;
        }
    }

    void LockFolder() {
        folderLocked_ = true;
        EnableWindow(drives_.Handle(), FALSE);
        EnableWindow(tree_.Handle(), FALSE);
        // The folder box stays enabled but becomes read-only, so its text can still be read.
        SendMessageW(selected_, EM_SETREADONLY, TRUE, 0);
    }

    // Only mode 3 pins the folder: in mode 2 the lock is set, but the default folder is still
    // shown and edits still count as changes.
    bool FolderFixedByUpgrade() const {
        return folderLocked_ && setup_.settings.UPGRADEFOLDERMODE == 3 &&
               UpgradingEarlierInstallation(setup_);
    }

    // Drive list and tree at `treeFolder`, the selected-folder box with `text`, without counting as a
    // change by the user.
    void ShowFolder(const std::wstring& treeFolder, const std::wstring& text) {
        // quiet_ is raised for the duration, so change notifications that arrive meanwhile are
        // ignored by OnCommand and FolderTextChanged.
        quiet_ = true;
        drives_.Select(treeFolder);
        // The tree is shown only when it could show the folder.
        SetShown(tree_.Handle(), tree_.ShowFolder(treeFolder));
        SetText(selected_, text);
        quiet_ = false;
    }

    void ShowDefaultFolder() {
        if (FolderFixedByUpgrade())
            return;
        const Folders& f = setup_.folders;
        // The tree shows FinalDirPath when one is set, else InitText1, while the box always shows
        // InitText1.
        ShowFolder(f.FinalDirPath.empty() ? f.InitText1 : f.FinalDirPath, f.InitText1);
    }

    void RestoreDefaults(bool evenWhileInstalling = false) {
        // During an install the button does nothing unless called with evenWhileInstalling.
        if (setup_.install.DoingTheInstall && !evenWhileInstalling)
            return;
        // Unlocking comes first, so FolderFixedByUpgrade does not skip ShowDefaultFolder;
        // SetCaptionsandOptions may lock again for an upgrade.
        folderLocked_ = false;
        EnableWindow(drives_.Handle(), TRUE);
        EnableWindow(tree_.Handle(), TRUE);
        SendMessageW(selected_, EM_SETREADONLY, FALSE, 0);
        drives_.Refresh();
        SetDefaultChoices(setup_);
        ShowDefaultFolder();
        SetCaptionsandOptions();
        SetShown(restore_, false);
    }

    // Each change of the folder away from the default: the folder-change message, the
    // non-administrator warning, and Restore Defaults.
    void FolderTextChanged() {
        if (quiet_ || FolderFixedByUpgrade())
            return;
        const std::wstring text = WindowText(selected_);
        // Typing the default text back is not a change.
        if (text == setup_.folders.InitText1)
            return;
        SetShown(restore_, true);
        // Restore Defaults then stays shown even if the text later returns to the default.
        NoticesBeforeFolderChange(setup_);
    }

    void DriveChanged() {
        const std::wstring letter = drives_.SelectedLetter();
        if (letter.empty())
            return;
        // When the tree cannot show the drive's root, the tree is hidden, the folder is cleared
        // and a notice is shown through TheCaptionLine.
        if (!tree_.ShowFolder(letter + L":\\")) {
            SetShown(tree_.Handle(), false);
            SetText(selected_, L"");
            setup_.run.TheCaptionLine = L"There is no disk in the drive / device unavailable.";
            ShowNotice(setup_);
            return;
        }
        SetShown(tree_.Handle(), true);
        SetText(selected_, tree_.SelectedFolder());
    }

    void CopyChoices() {
        ClassicWindowChoices& c = setup_.choices;
        // The check states are copied as they stand, hidden boxes included.
        c.SelectedFolder = WindowText(selected_);
        c.Programs = Checked(programs_);
        c.StartMenu = Checked(startMenu_);
        c.Desktop = Checked(desktop_);
        c.AllUsers = Checked(allUsers_);
        c.CurrentUser = Checked(currentUser_);
    }

    void InstallNowClicked() {
        // Repeat clicks during an install are ignored.
        if (setup_.install.DoingTheInstall)
            return;
        CopyChoices();
        // The whole window is disabled while InstallNow runs, so no control can change
        // mid-install.
        EnableWindow(window_, FALSE);
        InstallNow(setup_, *this);
        // Back for another folder.
        EnableWindow(window_, TRUE);
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        SetForegroundWindow(window_);
    }

    void CancelRun() {
        // Cancel and closing are ignored while an install runs.
        if (setup_.install.DoingTheInstall)
            return;
        DiscardInstallLog(setup_);
        setup_.run.SetupExitCode = kExitCancelled;
        EndSetup(setup_);
    }

    void OnCommand(int id, int code, HWND) override {
        switch (id) {
        case kIdInstallNow:
            InstallNowClicked();
            break;
        case kIdCancel:
            CancelRun();
            break;
        case kIdRestore:
            RestoreDefaults();
            break;
        case kIdDrive:
            // Drive changes made by ShowFolder are ignored through quiet_.
            if (code == CBN_SELCHANGE && !quiet_)
                DriveChanged();
            break;
        case kIdSelected:
            // Edits go to FolderTextChanged; gaining focus refreshes the tree unless the folder is
            // locked.
            if (code == EN_CHANGE)
                FolderTextChanged();
            else if (code == EN_SETFOCUS && !folderLocked_)
                tree_.Refresh();
            break;
        case kIdAllUsers:
        case kIdCurrentUser:
            // Switching the install scope counts as a change, so Restore Defaults is shown.
            if (code == BN_CLICKED)
                SetShown(restore_, true);
            break;
        default:
            break;
        }
    }

    void OnClose() override { CancelRun(); }

    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == kAltKeyMessage) {
            AnswerAltKey(setup_, window_, wParam);
            result = 0;
            return true;
        }
        if (message == WM_NOTIFY) {
            std::wstring selected;
            // Tree selections fill the folder box only while it is unlocked, and every WM_NOTIFY
            // is treated as handled with result 0.
            if (tree_.OnNotify(*reinterpret_cast<const NMHDR*>(lParam), selected) && !folderLocked_)
                SetText(selected_, selected);
            result = 0;
            return true;
        }
        return false;
    }

    Setup& setup_;
    KeyPreview preview_;
    InstallMSG installing_;
    DriveList drives_;
    FolderTree tree_;
    HFONT titleFont_ = nullptr;
    HFONT instructionsFont_ = nullptr;
    HFONT labelFont_ = nullptr;
    HFONT controlFont_ = nullptr;
    HFONT buttonFont_ = nullptr;
    HWND title_ = nullptr;
    HWND instructions_ = nullptr;
    HWND allUsers_ = nullptr;
    HWND currentUser_ = nullptr;
    HWND driveLabel_ = nullptr;
    HWND folderLabel_ = nullptr;
    HWND selectedLabel_ = nullptr;
    HWND selected_ = nullptr;
    HWND installNow_ = nullptr;
    HWND cancel_ = nullptr;
    HWND restore_ = nullptr;
    HWND programs_ = nullptr;
    HWND startMenu_ = nullptr;
    HWND desktop_ = nullptr;
    bool quiet_ = false;
    bool folderLocked_ = false;
};

} // namespace

bool ShowInstallWindow(Setup& setup) {
    // The window lives until the run ends through EndSetup, which ends the process.
    static std::unique_ptr<InstallWindow> window;
    // A second call replaces the earlier window object; false means the frame could not be
    // created.
    window = std::make_unique<InstallWindow>(setup);
    return window->Create();
}

} // namespace zev::ui
