/*
 * Runs a modal folder chooser made of a drive list, a folder tree and an edit box that holds the
 * chosen path. The three controls are kept in step. Choosing a folder in the tree writes the box
 * quietly and selects that folder's drive. Changing the drive rebuilds the tree. Typing in the box
 * updates the result directly. The result starts out cancelled, holding the default folder text,
 * and only OK with a non-blank box clears Cancelled. frmFolderBrowse builds one window object per
 * call and returns its result.
 */
#include "ui/frmFolderBrowse.h"

#include "core/text.h"
#include "run/language.h"
#include "run/notices.h"
#include "run/texts.h"
#include "ui/dialog_window.h"
#include "ui/folder_controls.h"
#include "ui/window_support.h"

namespace zev::ui {

namespace {

constexpr wchar_t kClassName[] = L"ZEVFolderBrowse";
constexpr int kIdDrive = 1001;
constexpr int kIdTree = 1002;
constexpr int kIdText = 1003;
constexpr int kIdRestore = 1004;
constexpr COLORREF kDarkBlue = RGB(0, 0, 0x80);

class FolderBrowseWindow : public DialogWindow {
public:
    FolderBrowseWindow(Setup& setup, std::wstring folder) : setup_(setup), folder_(std::move(folder)) {}

    // A LanguageBase of 0 counts as English; every other language takes its captions from the
    // run's texts by number. When CreateFrame fails, the untouched result comes back, which counts
    // as cancelled.
    FolderBrowseResult Show(HWND owner) {
        const RunState& run = setup_.run;
        const int base = run.LanguageBase == 0 ? kEnglish : run.LanguageBase;
        const bool english = base == kEnglish;
        if (!CreateFrame(kClassName, english ? L"Select Folder" : Text(run, 9), WS_POPUP | WS_CAPTION,
                         WS_EX_DLGMODALFRAME, owner))
            return result_;
        HFONT font = LanguageFont(Font(L"MS Shell Dlg", 8), 0, base);
        // smallButtons is the 10-point font for language bases below 800 and the normal font
        // otherwise. Only the Cancel button in Spanish, Italian and Portuguese uses it.
        HFONT smallButtons = base < 800 ? Font(L"MS Shell Dlg", 10) : font;
        drives_.Create(window_, kIdDrive, font);
        tree_.Create(window_, kIdTree, font);
        text_ = AddControl(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, kIdText, font, WS_EX_CLIENTEDGE);
        SetTextColour(text_, kDarkBlue);
        restore_ = AddControl(L"BUTTON", english ? L"Restore Default" : Text(run, 15),
                              BS_PUSHBUTTON | WS_TABSTOP, kIdRestore, font);
        HWND cancel =
            AddControl(L"BUTTON", english ? L"Cancel" : Text(run, 11), BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL,
                       base == kSpanish || base == kItalian || base == kPortuguese ? smallButtons : font);
        HWND ok =
            AddControl(L"BUTTON", english ? L"OK" : Text(run, 23), BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, font);
        Place(drives_.Handle(), 120, 120, 3000, 2400);
        Place(tree_.Handle(), 120, 540, 6495, 2520);
        Place(text_, 120, 3180, 6495, 315);
        Place(restore_, 120, 3660, 1800, 375);
        Place(cancel, 3720, 3660, 1380, 375);
        Place(ok, 5235, 3660, 1380, 375);
        SetClientSize(Tx(6735), Ty(4200));
        CenterOnOwner(window_, owner);
        // The same reset that Restore Default runs sets up the opening state: the drive, the tree,
        // the default text and a hidden Restore button.
        BackToStart();
        // The keyboard starts where a dialog's does: at the first control.
        SetFocus(drives_.Handle());
        RunModal(owner);
        return result_;
    }

private:
    void SetTextQuietly(const std::wstring& text) {
        // Setting the box's text makes the control report EN_CHANGE while SetWindowText runs.
        // quiet_ makes OnCommand ignore that report, so text set by code neither overwrites
        // result_ nor reveals Restore Default.
        quiet_ = true;
        SetWindowTextW(text_, text.c_str());
        quiet_ = false;
    }

    // Drive, tree and text as the dialog opened with them.
    void BackToStart() {
        drives_.Select(folder_);
        tree_.ShowFolder(folder_);
        ShowWindow(tree_.Handle(), SW_SHOW);
        SetTextQuietly(setup_.folders.InitText1);
        // The result returns to the default folder text InitText1, not to `folder_`, even though
        // the drive and tree reopen on `folder_`.
        result_.SelectedFolder = setup_.folders.InitText1;
        ShowWindow(restore_, SW_HIDE);
    }

    void OnCommand(int id, int code, HWND) override {
        if (id == kIdDrive && code == CBN_SELCHANGE) {
            const std::wstring letter = drives_.SelectedLetter();
            // Choosing the opening folder's drive again restores the full starting state; any
            // other drive shows only its root.
            if (!folder_.empty() && EqualsNoCase(letter, folder_.substr(0, 1))) {
                BackToStart();
            } else if (!tree_.ShowFolder(letter + L":\\")) {
                // The notice text of a drive that cannot be read is prepared; the tree stays empty.
                setup_.run.TheCaptionLine =
                    setup_.run.LanguageBase == kEnglish || setup_.run.LanguageBase == 0
                        ? L"There is no disk in the drive / device unavailable."
                        : Text(setup_.run, 40);
                // The tree is hidden so that the previous drive's folders do not stand under the
                // newly chosen drive; a readable drive shows it again.
                ShowWindow(tree_.Handle(), SW_HIDE);
            } else {
                ShowWindow(tree_.Handle(), SW_SHOW);
            }
        } else if (id == kIdText && code == EN_CHANGE && !quiet_) {
            // Typed text becomes the result at once. Restore Default appears only when there is a
            // default text and the typed text differs from it.
            result_.SelectedFolder = WindowText(text_);
            if (!setup_.folders.InitText1.empty() && result_.SelectedFolder != setup_.folders.InitText1)
                ShowWindow(restore_, SW_SHOW);
        } else if (id == kIdRestore) {
            BackToStart();
        } else if (id == IDOK) {
            // A box that is empty or holds only spaces refuses OK with a notice and keeps the
            // dialog open.
            if (Trim(WindowText(text_)).empty()) {
                setup_.run.TheCaptionLine = L"You must select a folder.";
                ShowNotice(setup_);
                return;
            }
            result_.SelectedFolder = WindowText(text_);
            result_.Cancelled = false;
            EndModal();
        } else if (id == IDCANCEL) {
            // Cancel leaves Cancelled true, though SelectedFolder may still hold the last text.
            EndModal();
        }
    }
    void OnClose() override {} // no control box: OK or Cancel ends it

    // Every WM_NOTIFY is claimed with the result 0, whether or not it came from the tree.
    bool OnMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result) override {
        if (message != WM_NOTIFY)
            return false;
        std::wstring selected;
        if (tree_.OnNotify(*reinterpret_cast<const NMHDR*>(lParam), selected)) {
            SetTextQuietly(selected);
            // The whole path is selected, so typing replaces it at once.
            SendMessageW(text_, EM_SETSEL, 0, -1);
            result_.SelectedFolder = selected;
            // The drive list follows the folder chosen in the tree.
            drives_.Select(selected);
            if (selected != setup_.folders.InitText1)
                ShowWindow(restore_, SW_SHOW);
        }
        result = 0;
        return true;
    }

    Setup& setup_;
    std::wstring folder_;
    FolderBrowseResult result_;
    DriveList drives_;
    FolderTree tree_;
    HWND text_ = nullptr;
    HWND restore_ = nullptr;
    bool quiet_ = false;
};

} // namespace

// Each call builds a fresh window, so no state carries over from an earlier browse.
FolderBrowseResult frmFolderBrowse(Setup& setup, HWND owner, const std::wstring& folder) {
    FolderBrowseWindow window(setup, folder);
    return window.Show(owner);
}

} // namespace zev::ui
