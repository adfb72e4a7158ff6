#pragma once

#include <string>

namespace zev::platform {

// Whether the computer is online, and how: "Offline", "LAN", "Modem", "Proxy" or empty. Any error
// counts as offline.
bool GetInternetState(std::wstring& connectionType);

// The program the shell opens `document` with; empty when there is none.
std::wstring DocumentProgram(const std::wstring& document);

// Starts a program through the shell's "runas" verb in `folder` and waits for its end while window
// messages keep running; false when it could not be started.
bool RunElevatedAndWait(const std::wstring& program, const std::wstring& arguments,
                        const std::wstring& folder, unsigned long* exitCode);

} // namespace zev::platform
