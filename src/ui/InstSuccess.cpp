/*
 * Shows the modal success window of a classic install and hands the user's choices to
 * FinishAfterSuccess. Show stacks controls from the top: the message, then either the restart text
 * with its check box or the open-program and read-me boxes for whichever settings name a target,
 * and then OK. The client height grows with each row. OK, Escape and closing all go through
 * Finish, which reads the boxes once and ends the modal loop.
 */
#include "ui/InstSuccess.h"

#include "core/text.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "run/language.h"
#include "run/notices.h"
#include "run/texts.h"
#include "ui/dialog_window.h"
#include "ui/success_end.h"
#include "ui/window_support.h"
#include "ui/wizard_captions.h"

namespace zev::ui {

namespace {

constexpr wchar_t kClassName[] = L"ZEVInstSuccess";
constexpr int kIdMessage = 1001;
constexpr int kIdOpenProgram = 1002;
constexpr int kIdReadme = 1003;
constexpr int kIdRestartTitle = 1004;
constexpr int kIdRestartNo = 1005;

class SuccessWindow : public DialogWindow {
public:
    SuccessWindow(Setup& setup, bool restartRequired) : setup_(setup), restart_(restartRequired) {}

    void Show(HWND owner) {
        const RunState& run = setup_.run;
        const Settings& s = setup_.settings;
        if (!CreateFrame(kClassName, Text(run, 30), WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME,
                         owner))
            return;
        // An unset base (0) is read as 100, both for the fonts and for the English test below.
        const int base = run.LanguageBase == 0 ? 100 : run.LanguageBase;
        HFONT messageFont = LanguageFont(Font(L"Arial", 11.25, true), 0, base);
        HFONT font = LanguageFont(Font(L"MS Shell Dlg", 8), 0, base);
        const int width = 6900;
        HWND message =
            AddControl(L"STATIC", SuccessMessage(setup_), SS_CENTER | SS_NOPREFIX, kIdMessage, messageFont);
        Place(message, 240, 240, width - 480, 780);
        // top is the running y position in twips below the message, and each shown row adds its
        // height plus a gap: with both option boxes, 1140 becomes 1860.
        int top = 1140;
        if (restart_) {
            HWND title = AddControl(L"STATIC", Text(run, 47), SS_LEFT | SS_NOPREFIX, kIdRestartTitle, font);
            Place(title, 360, top, width - 720, 780);
            restartNo_ =
                AddControl(L"BUTTON", Text(run, 41), BS_AUTOCHECKBOX | WS_TABSTOP, kIdRestartNo, font);
            Place(restartNo_, 360, top + 840, width - 720, 300);
            // With a restart the option boxes are never made, so their handles stay null and read
            // as unticked in Finish.
            top += 1260;
        } else {
            if (!s.OPENPROGRAM.empty()) {
                // In English the caption is built around the product name; other languages use
                // their text as it stands.
                const std::wstring caption =
                    base == kEnglish ? L"Open the " + s.NAME + L" program when you click OK" : Text(run, 32);
                openProgram_ =
                    AddControl(L"BUTTON", caption, BS_AUTOCHECKBOX | WS_TABSTOP, kIdOpenProgram, font);
                SendMessageW(openProgram_, BM_SETCHECK, s.OpenProgramChecked ? BST_CHECKED : BST_UNCHECKED,
                             0);
                Place(openProgram_, 360, top, width - 720, 300);
                top += 360;
            }
            if (!s.OPENREADME.empty()) {
                readme_ = AddControl(L"BUTTON", Text(run, 63), BS_AUTOCHECKBOX | WS_TABSTOP, kIdReadme, font);
                SendMessageW(readme_, BM_SETCHECK, s.OpenReadmeChecked ? BST_CHECKED : BST_UNCHECKED, 0);
                Place(readme_, 360, top, width - 720, 300);
                top += 360;
            }
        }
        // Without any box the window shrinks to the message and OK.
        ok_ = AddControl(L"BUTTON", Text(run, 33), BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, font);
        Place(ok_, (width - 1215) / 2, top + 120, 1215, 375);
        // The client height follows the last row: with no boxes, 1140 + 120 + 375 + 240 = 1875
        // twips.
        SetClientSize(Tx(width), Ty(top + 120 + 375 + 240));
        CenterOnScreen(window_);
        SetFocus(ok_);
        RunModal(owner);
    }

private:
    // A null handle, meaning a box that was never created, counts as unticked.
    bool Ticked(HWND box) const { return box && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

    void Finish() {
        // Only the first OK counts.
        if (finishing_ || Ended())
            return;
        finishing_ = true;
        // OK is disabled before the finishing work starts, so it cannot be pressed again while
        // that work runs.
        EnableWindow(ok_, FALSE);
        // A restart is requested only when the restart box exists and is left unticked; ticking
        // it, or having no box, passes false.
        FinishAfterSuccess(setup_, window_, restartNo_ && !Ticked(restartNo_), Ticked(openProgram_),
                           Ticked(readme_));
        EndModal();
    }

    // Escape, like closing the window, acts as OK.
    void OnCommand(int id, int, HWND) override {
        if (id == IDOK || id == IDCANCEL)
            Finish();
    }
    void OnClose() override { Finish(); }

    Setup& setup_;
    bool restart_;
    bool finishing_ = false;
    HWND ok_ = nullptr;
    HWND openProgram_ = nullptr;
    HWND readme_ = nullptr;
    HWND restartNo_ = nullptr;
};

} // namespace

// SuccessSentence builds the sentence from the full name and text 31, and the language base
// decides where the name goes.
std::wstring SuccessMessage(const Setup& setup) {
    const Settings& s = setup.settings;
    return SuccessSentence(s.NAME + s.VERSION, Text(setup.run, 31), setup.run.LanguageBase);
}

void InstSuccess(Setup& setup, HWND owner, bool restartRequired) {
    SuccessWindow window(setup, restartRequired);
    window.Show(owner);
}

} // namespace zev::ui
