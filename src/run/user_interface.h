#pragma once

#include <string>

namespace zev {

struct Setup;

// What the notice dialog is asked to show.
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

enum class MessageIcon { None, Information, Exclamation };

// How a run tells a person something. The window layer implements it and start-up installs it; a run
// without one shows nothing, so the rooms below the windows never need window code.
class UserInterface {
public:
    virtual ~UserInterface() = default;
    // The notice dialog, modal over the active window; with the restart box shown and left unticked,
    // the computer is restarted when it closes.
    virtual NoticeResult Notice(const NoticeRequest& request) = 0;
    // A message box with an OK button.
    virtual void Message(const std::wstring& text, const std::wstring& title, MessageIcon icon) = 0;
    // The question before programs that hold files of a patch or upgrade are ended; true for Yes.
    virtual bool AskToEndRunningPrograms(Setup& setup) = 0;
    // The missing-component window in `mode` (2 web page, 3 downloader, 4 included installers) for the
    // prepared requirement; true when the component was installed through it. Its other endings end the
    // run. A window layer without it shows nothing and returns false.
    virtual bool MissingRequirement(Setup& /*setup*/, int /*mode*/) { return false; }
};

} // namespace zev
