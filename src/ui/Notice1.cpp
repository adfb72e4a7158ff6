#include "ui/Notice1.h"

#include <algorithm>

#include "ui/language_font.h"
#include "ui/message_picture.h"
#include "ui/window_support.h"

namespace zev::ui {

namespace {

constexpr wchar_t kClassName[] = L"ZEVNotice1";
constexpr int kIdLabel = 1003;
constexpr int kIdKeepLog = 1001;
constexpr int kIdNoRestart = 1002;

struct NoticeWindow {
    const NoticeRequest* request = nullptr;
    NoticeResult result;
    bool done = false;
    HWND window = nullptr;
    HWND keepLog = nullptr;
    HWND noRestart = nullptr;
    MessagePicture picture{MessagePicture::Kind::Info, 6};
    platform::UniqueGdiObject labelFont;
    platform::UniqueGdiObject buttonFont;
    platform::UniqueGdiObject languageFont;
    RECT pictureRect{};

    void Finish() {
        if (done)
            return;
        result.keepLogTicked = keepLog && SendMessageW(keepLog, BM_GETCHECK, 0, 0) == BST_CHECKED;
        result.noRestartTicked = noRestart && SendMessageW(noRestart, BM_GETCHECK, 0, 0) == BST_CHECKED;
        done = true;
        ShowWindow(window, SW_HIDE);
    }
};

LRESULT CALLBACK NoticeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded(window, message, wParam, lParam, [&]() -> LRESULT {
        auto* self = reinterpret_cast<NoticeWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
        case WM_NCCREATE: {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
            break;
        }
        case WM_COMMAND:
            if (self && LOWORD(wParam) == IDOK)
                self->Finish();
            return 0;
        case WM_CLOSE:
            if (self)
                self->Finish();
            return 0;
        case WM_SYSCOMMAND:
            // The notice stays where it was put.
            if ((wParam & 0xFFF0) == SC_MOVE)
                return 0;
            break;
        case WM_PAINT:
            if (self) {
                PAINTSTRUCT paint;
                HDC dc = BeginPaint(window, &paint);
                self->picture.Draw(dc, self->pictureRect);
                EndPaint(window, &paint);
                return 0;
            }
            break;
        default:
            break;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    });
}

HWND AddControl(HWND parent, const wchar_t* className, const std::wstring& text, DWORD style, int id, HFONT font) {
    HWND control = CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                   nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

} // namespace

NoticeResult Notice1(HWND owner, const NoticeRequest& request) {
    RegisterWindowClass(kClassName, NoticeProcedure);
    NoticeWindow state;
    state.request = &request;
    state.picture = MessagePicture(MessagePicture::Kind::Info, request.osMajor);

    HWND window = CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, request.caption.c_str(),
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 100, 100, owner, nullptr,
                                  GetModuleHandleW(nullptr), &state);
    if (!window)
        return {};
    platform::UniqueWindow owned(window);
    state.window = window;
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ApplicationIcon(false)));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ApplicationIcon(true)));

    state.labelFont = MakeFont(L"Arial", 12);
    state.buttonFont = MakeFont(L"MS Shell Dlg", 8);
    auto labelFont = static_cast<HFONT>(state.labelFont.get());
    if (request.languageBase >= 800 && request.languageBase <= 1200) {
        state.languageFont = MakeLanguageFont(labelFont, 0, request.languageBase);
        if (state.languageFont)
            labelFont = static_cast<HFONT>(state.languageFont.get());
    }
    auto buttonFont = static_cast<HFONT>(state.buttonFont.get());
    HFONT controlFont = request.languageBase >= 800 && state.languageFont
                            ? static_cast<HFONT>(state.languageFont.get())
                            : buttonFont;

    HWND label = AddControl(window, L"STATIC", request.message, SS_LEFT | SS_NOPREFIX, kIdLabel, labelFont);
    HWND ok = AddControl(window, L"BUTTON", request.okText, BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, buttonFont);
    if (request.showKeepLogBox)
        state.keepLog =
            AddControl(window, L"BUTTON", request.keepLogText, BS_AUTOCHECKBOX | WS_TABSTOP, kIdKeepLog, controlFont);
    if (request.showNoRestartBox)
        state.noRestart = AddControl(window, L"BUTTON", request.noRestartText, BS_AUTOCHECKBOX | WS_TABSTOP,
                                     kIdNoRestart, controlFont);

    // Layout: picture at the left, the message beside it, the button centred below.
    const int margin = TwipsX(240);
    const int picture = TwipsX(720);
    state.pictureRect = RECT{margin, TwipsY(240), margin + picture, TwipsY(240) + picture};
    const int labelLeft = margin + picture + TwipsX(240);
    const int labelTop = TwipsY(240);
    const bool wide = request.message.size() > 40;
    SIZE labelSize = MeasureText(labelFont, request.message, wide ? TwipsX(6612) : 0);
    if (wide)
        labelSize.cx = TwipsX(6612);
    const int buttonWidth = TwipsX(1215);
    const int buttonHeight = TwipsY(375);
    const int checkHeight = TwipsY(300);
    const SIZE keepSize = MeasureText(controlFont, request.keepLogText, 0);
    const SIZE restartSize = MeasureText(controlFont, request.noRestartText, 0);
    const int keepWidth = state.keepLog ? keepSize.cx + GetSystemMetrics(SM_CXMENUCHECK) + TwipsX(200) : 0;
    const int restartWidth =
        state.noRestart ? restartSize.cx + GetSystemMetrics(SM_CXMENUCHECK) + TwipsX(200) : 0;
    const int gap = TwipsX(80);
    const int sideWidth = std::max(keepWidth, restartWidth);
    int clientWidth = labelLeft + labelSize.cx + TwipsX(200);
    clientWidth = std::max<int>(clientWidth, buttonWidth + 2 * (sideWidth + gap) + 2 * margin);
    const int buttonTop = std::max<int>(labelTop + labelSize.cy, state.pictureRect.bottom) + TwipsY(200);
    const int buttonLeft = (clientWidth - buttonWidth) / 2;
    MoveWindow(label, labelLeft, labelTop, labelSize.cx, labelSize.cy, FALSE);
    MoveWindow(ok, buttonLeft, buttonTop, buttonWidth, buttonHeight, FALSE);
    const int checkTop = buttonTop + (buttonHeight - checkHeight) / 2;
    if (state.keepLog)
        MoveWindow(state.keepLog, buttonLeft - gap - keepWidth, checkTop, keepWidth, checkHeight, FALSE);
    if (state.noRestart)
        MoveWindow(state.noRestart, buttonLeft + buttonWidth + gap, checkTop, restartWidth, checkHeight, FALSE);
    const int clientHeight = buttonTop + buttonHeight + TwipsY(240);

    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    SetWindowPos(window, HWND_TOP, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    CenterOnScreen(window);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(ok);
    RunModal(window, owner, state.done);
    if (!state.done)
        state.Finish();
    return state.result;
}

} // namespace zev::ui
