#pragma once

#include <windows.h>

#include <string>

namespace zev::ui {

// The notice dialog that shows every error and information message.
struct NoticeRequest {
    std::wstring caption;
    std::wstring message;
    std::wstring okText;
    std::wstring keepLogText;   // text of the "keep the log" box
    std::wstring noRestartText; // text of the "do not restart" box
    bool showKeepLogBox = false;
    bool showNoRestartBox = false;
    int languageBase = 100;
    int osMajor = 6;
};

struct NoticeResult {
    bool keepLogTicked = false;
    bool noRestartTicked = false;
    bool restartRequested = false; // the restart box was shown and left unticked: the restart was asked for
};

// Shows the dialog modally over `owner` (may be null) and returns the state of its boxes. With the
// restart box shown and left unticked, the computer is restarted when the dialog closes.
NoticeResult Notice1(HWND owner, const NoticeRequest& request);

} // namespace zev::ui
