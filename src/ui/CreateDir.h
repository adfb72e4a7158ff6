#pragma once

#include <windows.h>

#include "run/setup.h"

namespace zev::ui {

// "Create Folder?": true when the user answers Yes.
bool CreateDir(Setup& setup, HWND owner);

} // namespace zev::ui
