/*
 * Runs a modal yes/no window built on DialogWindow, with a question picture, a message label and
 * Yes/No buttons. Sizes are taken from the measured text, and fonts are adjusted to the request's
 * language. Ask creates the frame, lays it out, centres it and runs the modal loop. OnCommand ends
 * the loop and records whether Yes was chosen, and AskQuestion returns that answer.
 */
#include "ui/question_dialog.h"

#include <algorithm>

#include "ui/dialog_window.h"
#include "ui/message_picture.h"
#include "ui/window_support.h"

namespace zev::ui {

namespace {

constexpr wchar_t kClassName[] = L"ZEVQuestion";
constexpr int kIdLabel = 1003;

class QuestionWindow : public DialogWindow {
public:
    explicit QuestionWindow(const QuestionRequest& request)
        : request_(request), picture_(MessagePicture::Kind::Question, request.osMajor) {}

    // Returns false when the frame cannot be made; otherwise false unless Yes or OK ended the
    // modal loop.
    bool Ask(HWND owner) {
        if (!CreateFrame(kClassName, request_.caption, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                         WS_EX_DLGMODALFRAME, owner))
            return false;
        Layout();
        if (request_.centreOnOwner)
            CenterOnOwner(window_, owner);
        else
            CenterOnScreen(window_);
        RunModal(owner);
        return yes_;
    }

private:
    void Layout() {
        const int base = request_.languageBase;
        HFONT labelFont = LanguageFont(Font(L"Arial", 12), 0, base);
        HFONT buttonFont = LanguageFont(Font(request_.boldButtons ? L"Arial" : L"MS Shell Dlg",
                                             request_.buttonPoints, request_.boldButtons),
                                        0, base);
        HWND label = AddControl(L"STATIC", request_.message, SS_LEFT | SS_NOPREFIX, kIdLabel, labelFont);
        HWND yes = AddControl(L"BUTTON", request_.yesText, BS_DEFPUSHBUTTON | WS_TABSTOP, IDYES, buttonFont);
        HWND no = AddControl(L"BUTTON", request_.noText, BS_PUSHBUTTON | WS_TABSTOP, IDNO, buttonFont);

        const int margin = Tx(240);
        pictureRect_ = RECT{margin, Ty(240), margin + Tx(720), Ty(240) + Ty(720)};
        const int labelLeft = pictureRect_.right + Tx(240);
        const int labelTop = Ty(240);
        // Messages longer than 40 characters are measured wrapped to wideLabelTwips and given
        // exactly that width; shorter ones keep their measured width.
        const bool wide = request_.message.size() > 40;
        SIZE labelSize = MeasureText(labelFont, request_.message, wide ? Tx(request_.wideLabelTwips) : 0);
        if (wide)
            labelSize.cx = Tx(request_.wideLabelTwips);
        // Both buttons take the width of the longer text plus padding, but are never narrower than
        // the minimum, so the two always match.
        const int buttonWidth =
            std::max<int>(Tx(1215), std::max(MeasureText(buttonFont, request_.yesText, 0).cx,
                                             MeasureText(buttonFont, request_.noText, 0).cx) +
                                        Tx(240));
        const int buttonHeight = std::max<int>(Ty(375), MeasureText(buttonFont, L"Yes", 0).cy + Ty(120));
        const int gap = Tx(240);
        const int clientWidth =
            std::max<int>(labelLeft + labelSize.cx + Tx(200), 2 * buttonWidth + gap + 2 * margin);
        // The buttons sit below whichever is taller, the label or the picture.
        const int buttonTop = std::max<int>(labelTop + labelSize.cy, pictureRect_.bottom) + Ty(200);
        // Centres the pair of buttons and the gap between them in the client width.
        const int left = (clientWidth - (2 * buttonWidth + gap)) / 2;
        MoveWindow(label, labelLeft, labelTop, labelSize.cx, labelSize.cy, FALSE);
        MoveWindow(yes, left, buttonTop, buttonWidth, buttonHeight, FALSE);
        MoveWindow(no, left + buttonWidth + gap, buttonTop, buttonWidth, buttonHeight, FALSE);
        SetClientSize(clientWidth, buttonTop + buttonHeight + Ty(240));
        // Focus starts on Yes, the default button.
        SetFocus(yes);
    }

    void OnCommand(int id, int, HWND) override {
        // Commands that arrive after the loop has ended are ignored, so a second click cannot end
        // it twice.
        if (Ended())
            return;
        // OK counts as Yes and Cancel as No; any other id leaves the window open.
        if (id == IDYES || id == IDOK)
            yes_ = true;
        else if (id != IDNO && id != IDCANCEL)
            return;
        EndModal();
    }
    void OnPaint(HDC dc) override { picture_.Draw(dc, pictureRect_); }

    // Kept as a reference, so the request must outlive the window; AskQuestion keeps both within
    // one call.
    const QuestionRequest& request_;
    MessagePicture picture_;
    RECT pictureRect_{};
    bool yes_ = false;
};

} // namespace

bool AskQuestion(HWND owner, const QuestionRequest& request) {
    // The window lives only for this call, during which the caller's request stays valid.
    QuestionWindow question(request);
    return question.Ask(owner);
}

} // namespace zev::ui
