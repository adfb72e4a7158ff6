/*
 * Implements the DialogWindow base and the twips helpers. CreateFrame registers the class with
 * Procedure and passes the object as the creation parameter. Procedure stores the object in
 * GWLP_USERDATA and forwards later messages to Handle. Handle offers each message to OnMessage
 * before applying the default handling of commands, closing, activation, painting and control
 * colours. RunModal and EndModal share done_, and the loop runs until EndModal sets it;
 * WM_NCDESTROY and the destructor each cut the link between window and object.
 */
#include "ui/dialog_window.h"

#include "ui/language_font.h"
#include "ui/window_support.h"

namespace zev::ui {

int Tx(int twips) {
    return TwipsX(twips);
}

int Ty(int twips) {
    return TwipsY(twips);
}

DialogWindow::~DialogWindow() {
    // Messages that still arrive after the object is gone find a null pointer and go to
    // DefWindowProcW.
    if (window_)
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
}

bool DialogWindow::CreateFrame(const wchar_t* className, const std::wstring& caption, DWORD style,
                               DWORD exStyle, HWND owner) {
    RegisterWindowClass(className, Procedure);
    // The window is created hidden at a placeholder 100 × 100 size that the caller replaces. Until
    // this call returns, window_ is null, so messages sent during creation go to DefWindowProcW
    // rather than to the virtual handlers.
    HWND window = CreateWindowExW(exStyle, className, caption.c_str(), style, 0, 0, 100, 100, owner, nullptr,
                                  GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    owned_.reset(window);
    window_ = window;
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ApplicationIcon(false)));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ApplicationIcon(true)));
    return true;
}

HWND DialogWindow::AddControl(const wchar_t* className, const std::wstring& text, DWORD style, int id,
                              HFONT font, DWORD exStyle) {
    // The control id travels in the menu parameter. The 10 × 10 size is a placeholder until Place
    // or MoveWindow sizes the control.
    HWND control = CreateWindowExW(exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10,
                                   10, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleW(nullptr), nullptr);
    if (control && font)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

void DialogWindow::Place(HWND control, int left, int top, int width, int height) {
    // A null control, such as a box that was never created, is skipped.
    if (control)
        MoveWindow(control, Tx(left), Ty(top), Tx(width), Ty(height), FALSE);
}

void DialogWindow::SetClientSize(int width, int height) {
    RECT frame{0, 0, width, height};
    // Grows the rectangle by the caption and borders for the window's current styles, so the
    // client area comes out at exactly width × height.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT DialogWindow::Font(const wchar_t* face, double points, bool bold, bool underline) {
    fonts_.push_back(MakeFont(face, points, bold, underline));
    // The returned handle stays valid for as long as this object, which owns the font.
    return static_cast<HFONT>(fonts_.back().get());
}

HFONT DialogWindow::LanguageFont(HFONT base, double points, int languageBase) {
    // Outside 800 to 1200, or when the variant cannot be made, the base font is returned
    // unchanged.
    if (languageBase < 800 || languageBase > 1200)
        return base;
    platform::UniqueGdiObject font = MakeLanguageFont(base, points, languageBase);
    if (!font)
        return base;
    fonts_.push_back(std::move(font));
    return static_cast<HFONT>(fonts_.back().get());
}

void DialogWindow::RunModal(HWND owner) {
    // Resetting done_ lets one object run its loop again after an earlier EndModal.
    done_ = false;
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    ui::RunModal(window_, owner, done_);
}

void DialogWindow::EndModal() {
    done_ = true;
    if (!window_)
        return;
    ShowWindow(window_, SW_HIDE);
    // A press sent from another process (assistive technology, automation) is handled inside the loop's
    // wait for a posted message, which would go on waiting: wake it.
    PostMessageW(window_, WM_NULL, 0, 0);
}

LRESULT DialogWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // OnMessage sees every message first and can override any of the default handling below.
    if (OnMessage(message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_ACTIVATE:
        // The keyboard focus stays with the control that had it while another window was active.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(window_, focus))
                focus_ = focus;
        } else if (focus_ && IsWindow(focus_) && IsChild(window_, focus_) && IsWindowVisible(focus_) &&
                   IsWindowEnabled(focus_) && !IsIconic(window_)) {
            SetFocus(focus_);
            return 0;
        }
        return DefWindowProcW(window_, message, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window_, &paint);
        OnPaint(dc);
        EndPaint(window_, &paint);
        return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
        auto dc = reinterpret_cast<HDC>(wParam);
        // Controls with no colour set keep the default text colour.
        const auto found = colours_.find(reinterpret_cast<HWND>(lParam));
        if (found != colours_.end())
            SetTextColor(dc, found->second);
        if (message == WM_CTLCOLORSTATIC) {
            // Labels on the window's own background; read-only text boxes keep the window colour too.
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        // Edit controls get the window colour as their background.
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

LRESULT CALLBACK DialogWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded(window, message, wParam, lParam, [&]() -> LRESULT {
        // WM_NCCREATE is the first message that carries the creation parameter.
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            if (self) {
                self->window_ = nullptr;
                // The window is already being destroyed, so the owning wrapper is released rather
                // than asked to destroy it again.
                self->owned_.release();
            }
            return DefWindowProcW(window, message, wParam, lParam);
        }
        if (!self || !self->window_)
            return DefWindowProcW(window, message, wParam, lParam);
        return self->Handle(message, wParam, lParam);
    });
}

} // namespace zev::ui
