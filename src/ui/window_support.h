#pragma once

#include <windows.h>

#include <exception>
#include <string>
#include <string_view>

#include "platform/handles.h"

namespace zev::ui {

// Screen pixels for a length in twips (1440 to the inch), horizontally and vertically.
int TwipsX(int twips);
int TwipsY(int twips);

void CenterOnScreen(HWND window);
void CenterOnOwner(HWND window, HWND owner);

// A font of the given face and point size (may be fractional, as 14.25).
platform::UniqueGdiObject MakeFont(std::wstring_view face, double points, bool bold = false,
                                   bool underline = false, int charset = DEFAULT_CHARSET);

std::wstring WindowText(HWND window);

// Runs a modal loop for `window` (its owner disabled) until `done` is set or the window is gone.
void RunModal(HWND window, HWND owner, const bool& done);

// The text's extent in pixels for a word-wrapped block of the given width (0: one line).
SIZE MeasureText(HFONT font, std::wstring_view text, int wrapWidth);

// Registers a window class once; the window procedure receives the object pointer given at creation.
ATOM RegisterWindowClass(const wchar_t* className, WNDPROC procedure, HBRUSH background = nullptr);

// The first main window to show hides the welcome splash (start-up owns it and destroys it at the end).
void HideWelcomeSplash();

// The program's icon "APPICO1".
HICON ApplicationIcon(bool small = false);

// Runs `body` inside a window procedure: no exception ever leaves into the system's code.
template <typename Body>
LRESULT Guarded(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace zev::ui
