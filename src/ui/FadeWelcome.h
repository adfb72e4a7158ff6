#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/handles.h"

namespace zev::ui {

// The welcome splash: two centred yellow captions on a background that fades, and the two timers
// that drive the fade and the dispatch after it.
class FadeWelcome {
public:
    struct Events {
        std::function<void()> fadeTick;   // Timer1, every 100 ms
        std::function<void()> splashDone; // Timer2, 1.5 s after the fade
    };

    explicit FadeWelcome(Events events);
    FadeWelcome(const FadeWelcome&) = delete;
    FadeWelcome& operator=(const FadeWelcome&) = delete;
    ~FadeWelcome();

    bool Create();
    HWND Handle() const { return window_; }

    void SetCaptions(const std::wstring& label2, const std::wstring& label1);
    const std::wstring& Label2() const { return label2_; }
    // Gives both labels the language's font; false when that failed.
    bool ApplyLanguage(int languageBase);
    void SetCaptionPoints(int points);
    void SetBackground(COLORREF colour);

    void StartTimer1();
    void StopTimer1();
    void StartTimer2();
    void StopTimer2();
    void Show();
    void Hide();
    void Unload();

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void RebuildFont();

    Events events_;
    HWND window_ = nullptr;
    std::wstring label2_;
    std::wstring label1_;
    COLORREF background_ = RGB(231, 228, 215);
    double points_ = 24;
    int languageBase_ = 100;
    platform::UniqueGdiObject font_;
};

} // namespace zev::ui
