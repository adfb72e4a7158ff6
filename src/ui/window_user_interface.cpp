/*
 * Sends the run's notices, plain message boxes and the running-programs question to Notice1, a
 * system message box and InstallQuestion, each over the active window.
 */
#include "ui/window_user_interface.h"

#include <windows.h>

#include "ui/InstallQuestion.h"
#include "ui/Notice1.h"

namespace zev::ui {

NoticeResult WindowUserInterface::Notice(const NoticeRequest& request) {
    return Notice1(GetActiveWindow(), request);
}

void WindowUserInterface::Message(const std::wstring& text, const std::wstring& title, MessageIcon icon) {
    UINT style = MB_OK;
    // Icons other than Information and Exclamation give a box with no icon.
    if (icon == MessageIcon::Information)
        style |= MB_ICONINFORMATION;
    else if (icon == MessageIcon::Exclamation)
        style |= MB_ICONEXCLAMATION;
    MessageBoxW(GetActiveWindow(), text.c_str(), title.c_str(), style);
}

bool WindowUserInterface::AskToEndRunningPrograms(Setup& setup) {
    return InstallQuestion(setup, GetActiveWindow());
}

} // namespace zev::ui
