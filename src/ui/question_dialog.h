#pragma once

#include <windows.h>

#include <string>

namespace zev::ui {

// A yes/no question with the question picture, laid out as the notice dialog.
struct QuestionRequest {
    std::wstring caption;
    std::wstring message;
    std::wstring yesText;
    std::wstring noText;
    int wideLabelTwips = 6300; // width of the message when it is longer than 40 characters
    double buttonPoints = 8;
    bool boldButtons = false;
    bool centreOnOwner = false;
    int languageBase = 100;
    int osMajor = 6;
};

// True for Yes; No and closing the window answer false.
bool AskQuestion(HWND owner, const QuestionRequest& request);

} // namespace zev::ui
