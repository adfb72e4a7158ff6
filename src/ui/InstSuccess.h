#pragma once

#include <windows.h>

#include "run/setup.h"

namespace zev::ui {

// The success dialog of a classic install: the open-program and read-me boxes, or the restart box
// when the install needs a restart. OK (or closing it) shows MSGONSUCCESSEND, restarts, opens the
// program, the read-me and the address as chosen.
void InstSuccess(Setup& setup, HWND owner, bool restartRequired);

// The success message: NAME + VERSION + " " + text 31, with the name inside the sentence in Russian.
std::wstring SuccessMessage(const Setup& setup);

} // namespace zev::ui
