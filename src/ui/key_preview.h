#pragma once

#include <windows.h>

namespace zev::ui {

// The main windows preview keys: Alt+F11 and Alt+F12 come to the window as kAltKeyMessage (the key in
// wParam), and Tab, the arrows, Enter and Escape move and press as in a dialog. The message loop belongs
// to start-up, so a message hook of the thread does it, for one window at a time.
inline constexpr UINT kAltKeyMessage = WM_APP + 1;

class KeyPreview {
public:
    KeyPreview() = default;
    KeyPreview(const KeyPreview&) = delete;
    KeyPreview& operator=(const KeyPreview&) = delete;
    ~KeyPreview();

    void Attach(HWND window);
    void Detach();
};

} // namespace zev::ui
