#pragma once

#include <windows.h>

#include "run/setup.h"

namespace zev::ui {

// Alt+F12 keeps the installation log and opens it at the end; Alt+F11 asks for a restore point where
// Windows has them. Each says so in a message box over `owner`.
void AnswerAltKey(Setup& setup, HWND owner, WPARAM key);

} // namespace zev::ui
