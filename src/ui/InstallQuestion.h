#pragma once

#include <windows.h>

#include "run/setup.h"

namespace zev::ui {

// Asks whether setup may close the programs that hold files of an upgrade or patch; true for Yes.
bool InstallQuestion(Setup& setup, HWND owner);

} // namespace zev::ui
