/*
 * Shows a modal notice with an information picture, a message, an OK button and up to two tick
 * boxes, and reports the state of the boxes. Notice1 builds a NoticeWindow over the caller's
 * request and calls Show. Show creates the hidden frame, lays out the controls, centres the window
 * and runs the modal loop until Finish ends it. OK, Escape and the close box all go through
 * Finish, so each way out gives the same result. The window holds a reference to the request,
 * which stays valid because Show runs to completion inside Notice1.
 */
#include "ui/Notice1.h"

#include <algorithm>

#include "platform/process.h"
#include "ui/dialog_window.h"
#include "ui/message_picture.h"
#include "ui/window_support.h"

namespace zev::ui {

namespace {

constexpr wchar_t kClassName[] = L"ZEVNotice1";
constexpr int kIdLabel = 1003;
constexpr int kIdKeepLog = 1001;
constexpr int kIdNoRestart = 1002;

class NoticeWindow : public DialogWindow {
public:
    explicit NoticeWindow(const NoticeRequest& request)
        : request_(request), picture_(MessagePicture::Kind::Info, request.osMajor) {}

    // When the frame cannot be created, an empty result comes back: both boxes read as unticked
    // and no restart is made.
    NoticeResult Show(HWND owner) {
        if (!CreateFrame(kClassName, request_.caption, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                         WS_EX_DLGMODALFRAME, owner))
            return {};
        Layout();
        CenterOnScreen(window_);
        RunModal(owner);
        return result_;
    }

private:
    void Layout() {
        // Both fonts stay plain unless languageBase is between 800 and 1200; in that range
        // LanguageFont swaps in the language's variant.
        HFONT labelFont = LanguageFont(Font(L"Arial", 12), 0, request_.languageBase);
        HFONT buttonFont = LanguageFont(Font(L"MS Shell Dlg", 8), 0, request_.languageBase);
        HWND label = AddControl(L"STATIC", request_.message, SS_LEFT | SS_NOPREFIX, kIdLabel, labelFont);
        ok_ = AddControl(L"BUTTON", request_.okText, BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, buttonFont);
        if (request_.showKeepLogBox)
            keepLog_ = AddControl(L"BUTTON", request_.keepLogText, BS_AUTOCHECKBOX | WS_TABSTOP, kIdKeepLog,
                                  buttonFont);
        if (request_.showNoRestartBox)
            noRestart_ = AddControl(L"BUTTON", request_.noRestartText, BS_AUTOCHECKBOX | WS_TABSTOP,
                                    kIdNoRestart, buttonFont);

        // The picture at the left, the message beside it (6612 twips wide for a long one), the button
        // centred 200 twips below the message with the boxes on either side.
        const int margin = Tx(240);
        pictureRect_ = RECT{margin, Ty(240), margin + Tx(720), Ty(240) + Ty(720)};
        const int labelLeft = pictureRect_.right + Tx(240);
        const int labelTop = Ty(240);
        // A message over 40 characters wraps within 6612 twips; a shorter one is measured on a
        // single line at its own width.
        const bool wide = request_.message.size() > 40;
        SIZE labelSize = MeasureText(labelFont, request_.message, wide ? Tx(6612) : 0);
        // The wrapped width is forced to the full 6612, so every long message gives the same label
        // width however it wraps.
        if (wide)
            labelSize.cx = Tx(6612);
        const int buttonWidth = Tx(1215);
        const int buttonHeight = Ty(375);
        // Each box needs room for its text, the check mark and 120 twips of spacing.
        const int check = GetSystemMetrics(SM_CXMENUCHECK) + Tx(120);
        const int keepWidth = keepLog_ ? MeasureText(buttonFont, request_.keepLogText, 0).cx + check : 0;
        const int restartWidth =
            noRestart_ ? MeasureText(buttonFont, request_.noRestartText, 0).cx + check : 0;
        const int gap = Tx(80);
        int clientWidth = labelLeft + labelSize.cx + Tx(200);
        // The minimum width keeps the wider box's room on both sides of the centred button. With
        // no boxes this is 1215 + 2 × 80 + 2 × 240 = 1855 twips.
        clientWidth = std::max<int>(clientWidth,
                                    buttonWidth + 2 * (std::max(keepWidth, restartWidth) + gap) + 2 * margin);
        // The button goes 200 twips under whichever is lower: the message, or the picture, whose
        // bottom is at 960 twips.
        const int buttonTop = std::max<int>(labelTop + labelSize.cy, pictureRect_.bottom) + Ty(200);
        const int buttonLeft = (clientWidth - buttonWidth) / 2;
        MoveWindow(label, labelLeft, labelTop, labelSize.cx, labelSize.cy, FALSE);
        MoveWindow(ok_, buttonLeft, buttonTop, buttonWidth, buttonHeight, FALSE);
        const int checkHeight = Ty(300);
        // Centres the 300-twip box vertically on the 375-twip button.
        const int checkTop = buttonTop + (buttonHeight - checkHeight) / 2;
        if (keepLog_)
            MoveWindow(keepLog_, buttonLeft - gap - keepWidth, checkTop, keepWidth, checkHeight, FALSE);
        if (noRestart_)
            MoveWindow(noRestart_, buttonLeft + buttonWidth + gap, checkTop, restartWidth, checkHeight,
                       FALSE);
        // The window ends 600 twips below the button.
        RECT frame{0, 0, clientWidth, 0};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
        const int outerTop = frame.top; // negative: the caption and the upper border
        // frame.top is negative, so subtracting it adds the caption and upper border to the outer
        // height.
        const int outerHeight = buttonTop + buttonHeight + Ty(600) - outerTop;
        SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, outerHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetFocus(ok_);
    }

    void Finish() {
        // A second close, such as WM_CLOSE after OK, must not read the boxes again or start a
        // second restart.
        if (Ended())
            return;
        // The boxes are read before EndModal hides the window. A box that was never created counts
        // as unticked.
        result_.keepLogTicked = keepLog_ && SendMessageW(keepLog_, BM_GETCHECK, 0, 0) == BST_CHECKED;
        result_.noRestartTicked = noRestart_ && SendMessageW(noRestart_, BM_GETCHECK, 0, 0) == BST_CHECKED;
        EndModal();
        // A restart is the default; the box lets the user put it off.
        if (noRestart_ && !result_.noRestartTicked)
            result_.restartRequested = platform::RestartComputer();
    }

    void OnCommand(int id, int, HWND) override {
        if (id == IDOK || id == IDCANCEL)
            Finish();
    }
    void OnClose() override { Finish(); }
    // Each paint draws the picture inside the rectangle that Layout fixed.
    void OnPaint(HDC dc) override { picture_.Draw(dc, pictureRect_); }
    bool OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
        // The notice stays where it was put.
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MOVE) {
            result = 0;
            return true;
        }
        return false;
    }

    // Bound to the caller's request, which must outlive the window.
    const NoticeRequest& request_;
    MessagePicture picture_;
    NoticeResult result_;
    HWND ok_ = nullptr;
    HWND keepLog_ = nullptr;
    HWND noRestart_ = nullptr;
    RECT pictureRect_{};
};

} // namespace

NoticeResult Notice1(HWND owner, const NoticeRequest& request) {
    NoticeWindow notice(request);
    return notice.Show(owner);
}

} // namespace zev::ui
