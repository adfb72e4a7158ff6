#pragma once

#include <windows.h>

#include "ui/frmMissingRequirement1.h"
#include "ui/window_user_interface.h"

namespace zev::ui {

// The whole setup program's windows: the shared dialogs, and the windows only a run of its own shows.
class SetupUserInterface final : public UserInterface {
public:
    NoticeResult Notice(const NoticeRequest& request) override { return dialogs_.Notice(request); }
    void Message(const std::wstring& text, const std::wstring& title, MessageIcon icon) override {
        dialogs_.Message(text, title, icon);
    }
    bool AskToEndRunningPrograms(Setup& setup) override { return dialogs_.AskToEndRunningPrograms(setup); }
    bool MissingRequirement(Setup& setup, int mode) override {
        return frmMissingRequirement1(setup, GetActiveWindow(), mode);
    }

private:
    WindowUserInterface dialogs_;
};

} // namespace zev::ui
