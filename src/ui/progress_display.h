#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace zev::ui {

// How far the install has come, in steps of 5 percent: the system's progress bar with an "n%" label
// beside it, or, without visual styles (or when the definition forces it), a bar we draw ourselves with
// the percentage inside; with either, the same value on the taskbar button.
class ProgressDisplay {
public:
    struct Options {
        bool selfDrawn = false;
        bool taskbar = false;   // the taskbar button follows the bar
        bool largeText = false; // the enlarged layouts draw the self-drawn bar's text at 10 points
    };

    ProgressDisplay();
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;
    ~ProgressDisplay();

    // Makes the (hidden) controls in `parent`; `bar` and `label` in client pixels. `labelFont` is kept
    // by the caller.
    void Create(HWND parent, const RECT& bar, const RECT& label, HFONT labelFont, const Options& options);
    void Move(const RECT& bar, const RECT& label);
    void Show(bool shown);
    // One step (`UpdateProgBar`); the caller lets the windows run afterwards.
    void Step();
    // Back to 0, or (`keepValue`) as it is now; the taskbar button shows no progress afterwards.
    void Reset(bool keepValue);
    // The text a person reads: the label's, or the one drawn inside the self-drawn bar.
    std::wstring Text() const;
    bool SelfDrawn() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace zev::ui
