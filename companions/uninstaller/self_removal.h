#pragma once

#include <string>
#include <vector>

#include "uninstall_command_line.h"

namespace zev::uninstall {

// Removes the running uninstaller after it has ended, then the folders given (each only when empty).
// A copy of the uninstaller in the temporary folder does it with the wide-character calls, so that no
// code page and no command interpreter stands between it and the names; the copy itself goes at the
// next restart.
bool RemoveAfterExit(const std::wstring& program, const std::vector<std::wstring>& folders);

// The copy's part: waits for the original to end, deletes it and the folders, and has itself deleted at
// the next restart. Exit code 0, or 2 when the request did not come from a running uninstaller.
int FinishRemoval(const SelfRemovalRequest& request);

} // namespace zev::uninstall
