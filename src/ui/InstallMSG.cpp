/*
 * Shows a non-modal "installing, please wait" window while the install runs. InstallMSG owns the
 * window through a unique_ptr: Show builds it once through Window::Open, Close destroys it, and
 * KeepUpAfter can hold it up a few more seconds after the install. Open sizes the window with Tx
 * and Ty, adds an animation strip below the message when the picture loads, then centres it, shows
 * it and pumps messages. While up, the window shows the wait cursor and ignores close requests.
 */
#include "ui/InstallMSG.h"

#include "core/text.h"
#include "engine/run_and_wait.h"
#include "platform/process.h"
#include "run/texts.h"
#include "ui/dialog_window.h"
#include "ui/display_time.h"
#include "ui/gif_animation.h"
#include "ui/window_support.h"

namespace zev::ui {

namespace {

constexpr wchar_t kClassName[] = L"ZEVInstallMSG";
constexpr int kIdMessage = 1001;
constexpr int kIdAnimation = 1002;

} // namespace

class InstallMSG::Window : public DialogWindow {
public:
    bool Open(Setup& setup, HWND owner) {
        const RunState& run = setup.run;
        const std::wstring name = setup.settings.NAME;
        // No control box: the install cannot be stopped from here.
        if (!CreateFrame(kClassName, Text(run, 20) + L" " + name, WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME,
                         owner))
            return false;
        // A base of 0 is passed to LanguageFont as 100; any other base is passed as it is.
        const int base = run.LanguageBase == 0 ? 100 : run.LanguageBase;
        HFONT font = LanguageFont(Font(L"Arial", 12, true), 0, base);
        HWND message = AddControl(L"STATIC", Text(run, 20) + L" " + name + Text(run, 21),
                                  SS_CENTER | SS_NOPREFIX, kIdMessage, font);
        const int width = 6300;
        Place(message, 120, 300, width - 240, 600);
        // The picture the animation support left in the temporary folder plays below the message.
        int height = 1575;
        // The strip is added only when animation is not turned off, the GIF loads and its control
        // is created. Then the height grows from 1575 to 1080 + 660 + 555 = 2295. In every other
        // case the height stays at 1575 and nothing plays.
        if (!run.AnimationOff && animation_.Load(JoinPath(setup.folders.TempFolder, L"ZEVTEMP.GIF")) &&
            animation_.Create(window_, kIdAnimation, RECT{Tx(15), Ty(1080), Tx(15 + 6210), Ty(1080 + 660)},
                              GetSysColor(COLOR_BTNFACE))) {
            animating_ = true;
            height = 1080 + 660 + 555;
        }
        // The window's height counts its caption.
        RECT frame{0, 0, Tx(width), 0};
        // Only the width is widened for borders by the window's own styles. The height goes
        // through Ty unchanged.
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
        SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, Ty(height),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CenterOnScreen(window_);
        ShowWindow(window_, SW_SHOW);
        if (animating_)
            animation_.Play();
        UpdateWindow(window_);
        // Pumping here lets the window paint before the caller goes on with the install.
        platform::PumpWindowMessages();
        return true;
    }

    bool Animating() const { return animating_; }

private:
    bool OnMessage(UINT message, WPARAM, LPARAM, LRESULT& result) override {
        if (message == WM_SETCURSOR) {
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            result = TRUE;
            return true;
        }
        return false;
    }
    void OnClose() override {} // only the install closes it

    GifAnimation animation_;
    bool animating_ = false;
};

InstallMSG::InstallMSG() = default;
InstallMSG::~InstallMSG() = default;

void InstallMSG::Show(Setup& setup, HWND owner) {
    // A second Show while the window is up does nothing.
    if (window_)
        return;
    auto window = std::make_unique<Window>();
    // A failed Open leaves window_ empty, so Shown stays false and a later Show tries again.
    if (window->Open(setup, owner))
        window_ = std::move(window);
}

void InstallMSG::Close() {
    window_.reset();
}

bool InstallMSG::Shown() const {
    return static_cast<bool>(window_);
}

bool InstallMSG::Animating() const {
    return window_ && window_->Animating();
}

void InstallMSG::KeepUpAfter(Setup& setup, unsigned long elapsedMs) {
    // The wait happens only when MinimumShowingSeconds returns more than zero.
    const int seconds = MinimumShowingSeconds(false, Animating(), elapsedMs);
    if (seconds > 0)
        WaitSeconds(setup, seconds);
}

} // namespace zev::ui
