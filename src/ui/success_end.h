#pragma once

#include <windows.h>

#include "run/setup.h"

namespace zev::ui {

// What the end of a successful install does once the user pressed OK (the classic success dialog and
// the wizard's finish page alike): the MSGONSUCCESSEND notice, the restart when it was not declined
// (`window` hides first), the program and the read-me when their boxes were ticked, and the
// OPENURLINSTALL address.
void FinishAfterSuccess(Setup& setup, HWND window, bool restartNow, bool openProgram, bool openReadme);

// The OPENURLINSTALL address, when there is one and the computer is online.
void OpenAddressAfterInstall(Setup& setup);

} // namespace zev::ui
