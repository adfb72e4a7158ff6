/*
 * Installs a thread-wide message hook that sees each message the thread's loop takes off its
 * queue. For the attached window and its children, Alt+F11 and Alt+F12 are posted to the window as
 * kAltKeyMessage, and other keys go through dialog navigation. A message handled this way is
 * turned into WM_NULL. Attach first drops any earlier hook, and the destructor removes it.
 */
#include "ui/key_preview.h"

namespace zev::ui {

namespace {

// Hooks carry no context, hence the one window they serve.
HWND gWindow = nullptr;
HHOOK gHook = nullptr;

bool Preview(MSG& message) {
    if (!message.hwnd || (message.hwnd != gWindow && !IsChild(gWindow, message.hwnd)))
        return false;
    // Bit 29 of lParam is set while Alt is held; with Ctrl or Shift also down, the key is left
    // alone.
    if (message.message == WM_SYSKEYDOWN && (message.wParam == VK_F11 || message.wParam == VK_F12) &&
        (message.lParam & (1 << 29)) && !(GetKeyState(VK_CONTROL) & 0x8000) &&
        !(GetKeyState(VK_SHIFT) & 0x8000)) {
        PostMessageW(gWindow, kAltKeyMessage, message.wParam, 0);
        return true;
    }
    if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST && IsWindowEnabled(gWindow))
        return IsDialogMessageW(gWindow, &message) != FALSE;
    return false;
}

LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    // Only messages being removed (PM_REMOVE) are previewed, so a peek that leaves a message
    // queued does not act on it twice.
    if (code == HC_ACTION && wParam == PM_REMOVE && gWindow) {
        auto* message = reinterpret_cast<MSG*>(lParam);
        try {
            if (Preview(*message))
                message->message = WM_NULL; // handled here
        } catch (...) {
            // A failed preview leaves the key to the control.
        }
    }
    return CallNextHookEx(gHook, code, wParam, lParam);
}

} // namespace

KeyPreview::~KeyPreview() {
    Detach();
}

void KeyPreview::Attach(HWND window) {
    Detach();
    gWindow = window;
    gHook = SetWindowsHookExW(WH_GETMESSAGE, Hook, nullptr, GetCurrentThreadId());
}

void KeyPreview::Detach() {
    if (!gHook)
        return;
    UnhookWindowsHookEx(gHook);
    gHook = nullptr;
    gWindow = nullptr;
}

} // namespace zev::ui
