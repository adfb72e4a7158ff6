/*
 * Draws the welcome splash: a borderless popup whose paint fills a background colour, draws a
 * three-pixel grey frame and two centred yellow captions. Callers drive it. Create makes and
 * centres the window, the setters store state and invalidate so that the next paint shows it, and
 * the two timers forward their ticks to the Events callbacks, where the fade and the next step
 * happen. The object pointer travels through CreateWindowExW's create parameter into
 * GWLP_USERDATA, so messages before WM_NCCREATE see no object. Unload stops both timers before
 * destroying the window, and the destructor calls it.
 */
#include "ui/FadeWelcome.h"

#include "ui/language_font.h"
#include "ui/window_support.h"

namespace zev::ui {

namespace {

constexpr wchar_t kClassName[] = L"ZEVFadeWelcome";
constexpr UINT_PTR kTimer1 = 1;
constexpr UINT_PTR kTimer2 = 2;

} // namespace

FadeWelcome::FadeWelcome(Events events) : events_(std::move(events)) {}

FadeWelcome::~FadeWelcome() {
    Unload();
}

bool FadeWelcome::Create() {
    RegisterWindowClass(kClassName, Procedure);
    // The size of 6375 by 2655 twips is converted before the window exists, and this is passed as
    // the create parameter that Procedure stores.
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP | WS_BORDER, 0, 0, TwipsX(6375),
                              TwipsY(2655), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window_)
        return false;
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ApplicationIcon(false)));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ApplicationIcon(true)));
    CenterOnScreen(window_);
    // The font is built once the window exists, so the rebuild can also invalidate it.
    RebuildFont();
    return true;
}

void FadeWelcome::SetCaptions(const std::wstring& label2, const std::wstring& label1) {
    label2_ = label2;
    label1_ = label1;
    if (window_)
        InvalidateRect(window_, nullptr, TRUE);
}

// The base is stored before rebuilding, so a later SetCaptionPoints keeps the language.
bool FadeWelcome::ApplyLanguage(int languageBase) {
    languageBase_ = languageBase;
    RebuildFont();
    // False only when font_ is empty afterwards; a failed language font has already fallen back to
    // Arial inside RebuildFont.
    return static_cast<bool>(font_);
}

void FadeWelcome::SetCaptionPoints(int points) {
    points_ = points;
    RebuildFont();
}

void FadeWelcome::RebuildFont() {
    // The Arial font is always made first. Only bases 800 to 1200 try a language font built from
    // it, and when that fails the Arial one is kept.
    platform::UniqueGdiObject arial = MakeFont(L"Arial", points_, true);
    if (languageBase_ >= 800 && languageBase_ <= 1200) {
        platform::UniqueGdiObject language = MakeLanguageFont(static_cast<HFONT>(arial.get()), points_, languageBase_);
        font_ = language ? std::move(language) : std::move(arial);
    } else {
        font_ = std::move(arial);
    }
    if (window_)
        InvalidateRect(window_, nullptr, TRUE);
}

void FadeWelcome::SetBackground(COLORREF colour) {
    background_ = colour;
    if (window_)
        InvalidateRect(window_, nullptr, TRUE);
}

// Timer id 1 is what Procedure routes to fadeTick, every 100 ms.
void FadeWelcome::StartTimer1() {
    if (window_)
        SetTimer(window_, kTimer1, 100, nullptr);
}

void FadeWelcome::StopTimer1() {
    if (window_)
        KillTimer(window_, kTimer1);
}

// SetTimer repeats, so splashDone keeps firing every 1.5 s until StopTimer2 or Unload.
void FadeWelcome::StartTimer2() {
    if (window_)
        SetTimer(window_, kTimer2, 1500, nullptr);
}

void FadeWelcome::StopTimer2() {
    if (window_)
        KillTimer(window_, kTimer2);
}

void FadeWelcome::Show() {
    if (!window_)
        return;
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
}

void FadeWelcome::Hide() {
    if (window_)
        ShowWindow(window_, SW_HIDE);
}

// window_ is cleared before DestroyWindow, so a second call or the destructor returns at once.
void FadeWelcome::Unload() {
    if (!window_)
        return;
    StopTimer1();
    StopTimer2();
    HWND window = window_;
    window_ = nullptr;
    DestroyWindow(window);
}

void FadeWelcome::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window_, &paint);
    RECT client;
    GetClientRect(window_, &client);
    // Each brush is created for this paint and deleted right after use.
    HBRUSH brush = CreateSolidBrush(background_);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    // A three-pixel frame around the splash.
    HBRUSH frame = CreateSolidBrush(RGB(64, 64, 64));
    for (int i = 0; i < 3; ++i) {
        RECT ring{client.left + i, client.top + i, client.right - i, client.bottom - i};
        FrameRect(dc, &ring, frame);
    }
    DeleteObject(frame);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 0));
    HGDIOBJ old = SelectObject(dc, font_.get());
    const int height = client.bottom - client.top;
    // label2 is centred in the band from one sixth to one half of the height, and label1 from one
    // half to five sixths: a 180-pixel client gives bands 30 to 90 and 90 to 150.
    RECT top{client.left, client.top + height / 6, client.right, client.top + height / 2};
    RECT bottom{client.left, client.top + height / 2, client.right, client.bottom - height / 6};
    DrawTextW(dc, label2_.c_str(), -1, &top, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    DrawTextW(dc, label1_.c_str(), -1, &bottom, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    EndPaint(window_, &paint);
}

LRESULT CALLBACK FadeWelcome::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded(window, message, wParam, lParam, [&]() -> LRESULT {
        auto* self = reinterpret_cast<FadeWelcome*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
        case WM_NCCREATE: {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
            break;
        }
        // Paint fills the whole client area itself, so the default erase is skipped.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            if (self) {
                self->Paint();
                return 0;
            }
            break;
        case WM_TIMER:
            // A tick reaches a callback only when the object is attached and the callback is set;
            // every timer message returns 0 either way.
            if (self && wParam == kTimer1 && self->events_.fadeTick)
                self->events_.fadeTick();
            else if (self && wParam == kTimer2 && self->events_.splashDone)
                self->events_.splashDone();
            return 0;
        default:
            break;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    });
}

} // namespace zev::ui
