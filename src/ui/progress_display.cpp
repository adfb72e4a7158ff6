/*
 * Shows install progress in one of two ways. One is a system progress bar with a STATIC percent
 * label. The other is a registered picture window that paints a bar with the percentage drawn over
 * it, double-buffered. State holds handles for both ways, but only the set chosen by
 * options.selfDrawn is created, along with a value for each mode. Step advances the matching value
 * through the progress_steps functions, then refreshes the windows and, when one was created, the
 * ITaskbarList3 button. The picture window reaches the DrawnBar inside State through
 * GWLP_USERDATA, which the destructor clears.
 */
#include "ui/progress_display.h"

#include <commctrl.h>
#include <shobjidl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include "platform/handles.h"
#include "platform/system_library.h"
#include "ui/progress_steps.h"
#include "ui/window_support.h"

namespace zev::ui {

namespace {

constexpr wchar_t kPictureClass[] = L"ZEVProgressPicture";
constexpr int kIdBar = 2101;
constexpr int kIdLabel = 2102;
constexpr int kIdPicture = 2103;

// What the self-drawn bar paints; the picture window points at it.
struct DrawnBar {
    // The bouncing value the bar is painted from; font is borrowed from State's pictureFont, and
    // when it is null the default GUI font is used.
    SelfDrawnBar bar;
    HFONT font = nullptr;
};

// The visual styles' drawing calls, when the system has them.
struct ThemeCalls {
    using IsAppThemedFn = BOOL(WINAPI*)();
    using OpenFn = HTHEME(WINAPI*)(HWND, LPCWSTR);
    using CloseFn = HRESULT(WINAPI*)(HTHEME);
    using DrawFn = HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
    using ContentFn = HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, RECT*);
    // Each function is looked up when the struct is built; if any is missing, or the app is not
    // themed, Usable is false and the bar is drawn with plain GDI.
    IsAppThemedFn isAppThemed = platform::SystemFunction<IsAppThemedFn>(L"uxtheme.dll", "IsAppThemed");
    OpenFn open = platform::SystemFunction<OpenFn>(L"uxtheme.dll", "OpenThemeData");
    CloseFn close = platform::SystemFunction<CloseFn>(L"uxtheme.dll", "CloseThemeData");
    DrawFn draw = platform::SystemFunction<DrawFn>(L"uxtheme.dll", "DrawThemeBackground");
    ContentFn content = platform::SystemFunction<ContentFn>(L"uxtheme.dll", "GetThemeBackgroundContentRect");
    bool Usable() const { return isAppThemed && open && close && draw && content && isAppThemed(); }
};

void DrawBar(HWND window, HDC dc, const DrawnBar& drawn) {
    RECT client;
    GetClientRect(window, &client);
    // Percent of the self-drawn value within its own min and max: value 35 in 0..100 gives 35.
    const int percent = ProgressPercent(drawn.bar.value, drawn.bar.min, drawn.bar.max);
    RECT content = client;
    const ThemeCalls calls;
    // The theme handle is opened and closed on every paint rather than kept.
    HTHEME theme = calls.Usable() ? calls.open(window, L"PROGRESS") : nullptr;
    if (theme) {
        calls.draw(theme, dc, PP_BAR, 0, &client, nullptr);
        // The chunk area inside the themed frame comes from the theme; without a theme it is the
        // client shrunk by the one-pixel sunken edge.
        calls.content(theme, dc, PP_BAR, 0, &client, &content);
    } else {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT);
        InflateRect(&content, -1, -1);
    }
    RECT filled = content;
    // The filled width is proportional: 200 pixels of content at 35% gives MulDiv(200, 35, 100) =
    // 70.
    filled.right = content.left + MulDiv(content.right - content.left, percent, 100);
    if (filled.right > filled.left) {
        if (theme)
            calls.draw(theme, dc, PP_CHUNK, 0, &filled, nullptr);
        else
            FillRect(dc, &filled, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    if (theme)
        calls.close(theme);

    // The text centred over the bar, in the highlight's own text colour where the bar has filled.
    const std::wstring text = L" " + PercentText(percent) + L" ";
    HGDIOBJ oldFont = SelectObject(dc, drawn.font ? drawn.font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    // The text is drawn twice under different clips. The first pass covers the part outside the
    // fill in window-text colour, the second the part inside it in highlight-text colour, so the
    // digits change colour exactly at the fill's edge.
    for (const bool inside : {false, true}) {
        const RECT& part = inside ? filled : client;
        // At 0% the filled rect is empty and the inside pass is skipped.
        if (part.right <= part.left)
            continue;
        // SaveDC and RestoreDC undo each pass's clipping, so the next pass starts from the whole
        // DC.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, part.left, part.top, part.right, part.bottom);
        if (!inside)
            ExcludeClipRect(dc, filled.left, filled.top, filled.right, filled.bottom);
        SetTextColor(dc, GetSysColor(inside ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT box = client;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
        RestoreDC(dc, saved);
    }
    SelectObject(dc, oldFont);
}

LRESULT CALLBACK PictureProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded(window, message, wParam, lParam, [&]() -> LRESULT {
        // The DrawnBar pointer given to CreateWindowExW is stored at the first message, so every
        // later message, WM_PAINT included, can find it.
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        const auto* drawn = reinterpret_cast<const DrawnBar*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
        case WM_ERASEBKGND:
            // Nothing is erased because the paint covers the whole client from the memory bitmap;
            // erasing first would show as flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            if (drawn) {
                // Drawn off screen first: the bar repaints at every step and must not flicker.
                RECT client;
                GetClientRect(window, &client);
                HDC memory = CreateCompatibleDC(dc);
                HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
                HGDIOBJ old = SelectObject(memory, bitmap);
                DrawBar(window, memory, *drawn);
                BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
                SelectObject(memory, old);
                DeleteObject(bitmap);
                DeleteDC(memory);
            }
            EndPaint(window, &paint);
            return 0;
        }
        case WM_NCDESTROY:
            // Cleared at the window's last message so nothing reads the pointer after the window
            // is gone.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            return DefWindowProcW(window, message, wParam, lParam);
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
    });
}

// Children start hidden (no WS_VISIBLE) at a placeholder 10x10 size; Create then moves them and
// Show reveals them.
HWND Child(const wchar_t* className, const wchar_t* text, DWORD style, HWND parent, int id, void* parameter) {
    return CreateWindowExW(0, className, text, WS_CHILD | style, 0, 0, 10, 10, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                           parameter);
}

// Null handles are skipped, so Move and Show can name both sets though only one exists.
void MoveTo(HWND window, const RECT& rect) {
    if (window)
        MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

} // namespace

struct ProgressDisplay::State {
    Options options;
    HWND parent = nullptr;
    HWND bar = nullptr;
    HWND label = nullptr;
    HWND picture = nullptr;
    int value = 0;
    DrawnBar drawn;
    platform::UniqueGdiObject pictureFont;
    platform::ComPtr<ITaskbarList3> taskbar;

    // The value of the running mode: the bouncing self-drawn value or the system bar's 0..100.
    int Current() const { return options.selfDrawn ? drawn.bar.value : value; }

    void ShowOnTaskbar() {
        // The taskbar button belongs to the top-level window, hence the parent's root; the range
        // is 0..kProgressMax.
        if (taskbar)
            taskbar->SetProgressValue(GetAncestor(parent, GA_ROOT), static_cast<ULONGLONG>(Current()),
                                      kProgressMax);
    }
};

ProgressDisplay::ProgressDisplay() : state_(std::make_unique<State>()) {}

ProgressDisplay::~ProgressDisplay() {
    // The windows go with their parent; the picture must stop reading the state first.
    if (state_->picture && IsWindow(state_->picture))
        SetWindowLongPtrW(state_->picture, GWLP_USERDATA, 0);
}

void ProgressDisplay::Create(HWND parent, const RECT& bar, const RECT& label, HFONT labelFont,
                             const Options& options) {
    State& s = *state_;
    s.options = options;
    s.parent = parent;
    if (options.selfDrawn) {
        RegisterWindowClass(kPictureClass, PictureProcedure);
        s.pictureFont = MakeFont(L"Tahoma", options.largeText ? 10 : 8);
        // Borrowed from pictureFont, which State owns for as long as the picture can read it.
        s.drawn.font = static_cast<HFONT>(s.pictureFont.get());
        // The text of the window is the text drawn inside it, for whoever reads the window.
        s.picture = Child(kPictureClass, L"0%", 0, parent, kIdPicture, &s.drawn);
    } else {
        s.bar = Child(PROGRESS_CLASSW, L"", PBS_SMOOTH, parent, kIdBar, nullptr);
        // The range is 0..kProgressMax, in which ThemedBarStep moves by 5.
        SendMessageW(s.bar, PBM_SETRANGE32, 0, kProgressMax);
        s.label = Child(L"STATIC", L"0%", SS_LEFT | SS_NOPREFIX, parent, kIdLabel, nullptr);
        SendMessageW(s.label, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont), FALSE);
    }
    // The taskbar object is kept only when both creation and HrInit succeed; otherwise it is reset
    // and every taskbar call is skipped.
    if (options.taskbar &&
        SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                   s.taskbar.put_void())) &&
        FAILED(s.taskbar->HrInit()))
        s.taskbar.reset();
    // Places the new controls at once; they stay hidden until Show(true).
    Move(bar, label);
}

void ProgressDisplay::Move(const RECT& bar, const RECT& label) {
    MoveTo(state_->picture, bar);
    MoveTo(state_->bar, bar);
    MoveTo(state_->label, label);
}

void ProgressDisplay::Show(bool shown) {
    const int command = shown ? SW_SHOW : SW_HIDE;
    for (HWND window : {state_->picture, state_->bar, state_->label}) {
        if (window)
            ShowWindow(window, command);
    }
}

void ProgressDisplay::Step() {
    State& s = *state_;
    if (s.options.selfDrawn) {
        SelfDrawnBarStep(s.drawn.bar);
        if (s.picture) {
            // UpdateWindow paints now instead of waiting for the queue, so each step shows as it
            // happens.
            SetWindowTextW(s.picture, PercentText(ProgressPercent(s.drawn.bar.value)).c_str());
            InvalidateRect(s.picture, nullptr, FALSE);
            UpdateWindow(s.picture);
        }
    } else if (ThemedBarStep(s.value) != s.value) {
        s.value = ThemedBarStep(s.value);
        SendMessageW(s.bar, PBM_SETPOS, static_cast<WPARAM>(s.value), 0);
        SetWindowTextW(s.label, PercentText(s.value).c_str());
    }
    // The taskbar is refreshed on every step, even when the value did not change.
    s.ShowOnTaskbar();
}

void ProgressDisplay::Reset(bool keepValue) {
    State& s = *state_;
    if (!keepValue) {
        s.value = 0;
        // The self-drawn bar restarts at its minimum and rising, undoing any downward direction.
        s.drawn.bar.value = s.drawn.bar.min;
        s.drawn.bar.step = kProgressStep;
        if (s.bar)
            SendMessageW(s.bar, PBM_SETPOS, 0, 0);
        for (HWND window : {s.label, s.picture}) {
            if (window)
                SetWindowTextW(window, PercentText(0).c_str());
        }
        if (s.picture)
            InvalidateRect(s.picture, nullptr, FALSE);
    }
    // Done whether or not the value is kept, so the taskbar button always ends with no progress
    // shown.
    if (s.taskbar)
        s.taskbar->SetProgressState(GetAncestor(s.parent, GA_ROOT), TBPF_NOPROGRESS);
}

std::wstring ProgressDisplay::Text() const {
    const State& s = *state_;
    // The same percent the bar shows: the self-drawn value converted, or the system bar's value,
    // which is already 0..100.
    return PercentText(s.options.selfDrawn ? ProgressPercent(s.drawn.bar.value) : s.value);
}

bool ProgressDisplay::SelfDrawn() const {
    return state_->options.selfDrawn;
}

} // namespace zev::ui
