#pragma once

#include "run/user_interface.h"

namespace zev::ui {

// The run's notices and message boxes as windows over the active window.
class WindowUserInterface final : public UserInterface {
public:
    NoticeResult Notice(const NoticeRequest& request) override;
    void Message(const std::wstring& text, const std::wstring& title, MessageIcon icon) override;
    bool AskToEndRunningPrograms(Setup& setup) override;
};

} // namespace zev::ui
