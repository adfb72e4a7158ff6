/*
 * Converts twips and points to pixels using the screen's DPI, and places windows centred on the
 * work area or over an owner. It also supplies the shared pieces of hand-made windows: reading and
 * measuring text, a modal message loop, once-only class registration with the program icon, and
 * hiding the splash. Each DPI read takes the screen DC and releases it again.
 */
#include "ui/window_support.h"

#include "platform/process.h"

#include <cmath>

namespace zev::ui {

namespace {

// Reads LOGPIXELSX or LOGPIXELSY from the screen. With no DC, or with an answer that is not
// positive, it uses the standard 96, so callers never scale by zero.
int ScreenDpi(int index) {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, index) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

} // namespace

int TwipsX(int twips) {
    // At 96 DPI, 6300 twips give 6300 × 96 / 1440 = 420 pixels. MulDiv rounds the result rather
    // than truncating it.
    return MulDiv(twips, ScreenDpi(LOGPIXELSX), 1440);
}

int TwipsY(int twips) {
    return MulDiv(twips, ScreenDpi(LOGPIXELSY), 1440);
}

void CenterOnScreen(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(window, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CenterOnOwner(HWND window, HWND owner) {
    // A missing or hidden owner gives nothing useful to centre over, so the screen's work area is
    // used instead.
    if (!owner || !IsWindowVisible(owner)) {
        CenterOnScreen(window);
        return;
    }
    RECT ownerRect;
    RECT rect;
    GetWindowRect(owner, &ownerRect);
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    SetWindowPos(window, nullptr, ownerRect.left + (ownerRect.right - ownerRect.left - width) / 2,
                 ownerRect.top + (ownerRect.bottom - ownerRect.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

platform::UniqueGdiObject MakeFont(std::wstring_view face, double points, bool bold, bool underline,
                                   int charset) {
    // A negative height asks for the character height in pixels. For example, 8 points at 96 DPI
    // is 8 × 96 / 72 = 10.67, which rounds to 11 and gives -11.
    const int height = -static_cast<int>(std::lround(points * ScreenDpi(LOGPIXELSY) / 72.0));
    return platform::UniqueGdiObject(CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE,
                                                 underline, FALSE, static_cast<DWORD>(charset),
                                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                                 DEFAULT_PITCH | FF_SWISS, std::wstring(face).c_str()));
}

std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // The buffer has one extra place for the terminating null. The text is then cut to what was
    // copied, so a failed read leaves it empty.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

void RunModal(HWND window, HWND owner, const bool& done) {
    // The owner is re-enabled at the end only when it was enabled before, so a caller's own
    // disabling is kept.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    MSG message;
    while (!done && IsWindow(window)) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // Hand the quit request on to the outer loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got < 0)
            break;
        // IsDialogMessageW gives the window its Tab, Enter and Escape handling. The messages it
        // consumes are not dispatched a second time.
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (ownerWasEnabled) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
}

SIZE MeasureText(HFONT font, std::wstring_view text, int wrapWidth) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    // With no wrap width, a 32000-pixel-wide box and DT_SINGLELINE measure a single line.
    // DT_CALCRECT only measures; nothing is drawn.
    RECT rect{0, 0, wrapWidth > 0 ? wrapWidth : 32000, 0};
    UINT flags = DT_CALCRECT | DT_NOPREFIX;
    flags |= wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE;
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &rect, flags);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

ATOM RegisterWindowClass(const wchar_t* className, WNDPROC procedure, HBRUSH background) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // When the class is already registered this returns 1 rather than the class atom, so callers
    // can only test the result for non-zero.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), className, &existing))
        return 1;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background ? background : GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = className;
    windowClass.hIcon = ApplicationIcon(false);
    windowClass.hIconSm = ApplicationIcon(true);
    return RegisterClassExW(&windowClass);
}

void HideWelcomeSplash() {
    for (HWND welcome = FindWindowExW(nullptr, nullptr, L"ZEVFadeWelcome", nullptr); welcome;
         welcome = FindWindowExW(nullptr, welcome, L"ZEVFadeWelcome", nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(welcome, &process);
        // Only splash windows belonging to this process are hidden; windows of the same class in
        // other processes are left alone.
        if (process == GetCurrentProcessId())
            ShowWindow(welcome, SW_HIDE);
    }
}

HICON ApplicationIcon(bool small) {
    const int size = small ? GetSystemMetrics(SM_CXSMICON) : GetSystemMetrics(SM_CXICON);
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"APPICO1", IMAGE_ICON, size, size,
                                         LR_DEFAULTCOLOR | LR_SHARED));
}

} // namespace zev::ui
