#include "ui/InstallMSG.h"

#include "platform/process.h"
#include "run/texts.h"
#include "ui/dialog_window.h"
#include "ui/window_support.h"

namespace zev::ui {

namespace {

constexpr wchar_t kClassName[] = L"ZEVInstallMSG";
constexpr int kIdMessage = 1001;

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
        const int base = run.LanguageBase == 0 ? 100 : run.LanguageBase;
        HFONT font = LanguageFont(Font(L"Arial", 12, true), 0, base);
        HWND message = AddControl(L"STATIC", Text(run, 20) + L" " + name + Text(run, 21),
                                  SS_CENTER | SS_NOPREFIX, kIdMessage, font);
        const int width = 6300;
        Place(message, 120, 300, width - 240, 600);
        // The window is 1575 twips high, its caption included.
        RECT frame{0, 0, Tx(width), 0};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
        SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, Ty(1575),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CenterOnScreen(window_);
        ShowWindow(window_, SW_SHOW);
        UpdateWindow(window_);
        platform::PumpWindowMessages();
        return true;
    }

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
};

InstallMSG::InstallMSG() = default;
InstallMSG::~InstallMSG() = default;

void InstallMSG::Show(Setup& setup, HWND owner) {
    if (window_)
        return;
    auto window = std::make_unique<Window>();
    if (window->Open(setup, owner))
        window_ = std::move(window);
}

void InstallMSG::Close() {
    window_.reset();
}

bool InstallMSG::Shown() const {
    return static_cast<bool>(window_);
}

} // namespace zev::ui
