#pragma once

#include <string>

#include "run/setup.h"

namespace zev {

// The program of OPENPROGRAM and the read-me of OPENREADME, opened when the install is done: handed
// back to the bootstrapper that started setup, started as the logged-on user at normal integrity, or
// started by setup itself (launch_mode.h says which). A bare name is taken from the program folder. A
// text read-me opens in Notepad. False when nothing could be started.
bool OpenProgramAtEnd(Setup& setup);
bool OpenReadmeAtEnd(Setup& setup);

// Starts (or opens through the shell) one command as the launch mode says.
bool OpenAsUser(Setup& setup, const std::wstring& command);

} // namespace zev
