#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "platform/handles.h"

namespace zev::ui {

// The common frame of our windows: a popup window of its own class whose procedure forwards to the
// object, controls placed in twips, fonts owned by the window, coloured labels, and a modal loop.
// No exception leaves the window procedure.
class DialogWindow {
public:
    DialogWindow() = default;
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;
    virtual ~DialogWindow();

    HWND Handle() const { return window_; }

protected:
    // Creates the (hidden) window; false when the system refused.
    bool CreateFrame(const wchar_t* className, const std::wstring& caption, DWORD style, DWORD exStyle,
                     HWND owner);

    HWND AddControl(const wchar_t* className, const std::wstring& text, DWORD style, int id, HFONT font,
                    DWORD exStyle = 0);
    // Places a control in client coordinates given in twips.
    static void Place(HWND control, int left, int top, int width, int height);
    // Gives the window a client area of the size in pixels.
    void SetClientSize(int width, int height);

    // A font that lives as long as the window, and the language's variant of one (the character set,
    // face and size the languages 800 to 1200 need; other languages keep `base`).
    HFONT Font(const wchar_t* face, double points, bool bold = false, bool underline = false);
    HFONT LanguageFont(HFONT base, double points, int languageBase);

    // Text colour of a static or edit control.
    void SetTextColour(HWND control, COLORREF colour) { colours_[control] = colour; }

    // Shows the window and runs its modal loop (its owner disabled) until EndModal.
    void RunModal(HWND owner);
    void EndModal();
    bool Ended() const { return done_; }

    virtual void OnCommand(int /*id*/, int /*code*/, HWND /*control*/) {}
    virtual void OnClose() { EndModal(); }
    virtual void OnPaint(HDC /*dc*/) {}
    // Other messages; return true when handled (the result in `result`).
    virtual bool OnMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*result*/) {
        return false;
    }

    HWND window_ = nullptr;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    platform::UniqueWindow owned_;
    std::vector<platform::UniqueGdiObject> fonts_;
    std::map<HWND, COLORREF> colours_;
    HWND focus_ = nullptr;
    bool done_ = false;
};

// Pixel lengths for twips.
int Tx(int twips);
int Ty(int twips);

} // namespace zev::ui
