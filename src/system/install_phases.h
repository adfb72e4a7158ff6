#pragma once

#include "startup/setup.h"

namespace zev {

// The phases of the install that write outside the file system, in the order the install calls them.
// Each writes its own log lines between the BEGIN and END lines of the install sequence.
void ProcessLinks(Setup& setup);
void ProcessRegistry(Setup& setup);
void DetermineUninstallFilePath(Setup& setup);
void RegisterForUninstall(Setup& setup);
void WriteUninstallFile(Setup& setup);

} // namespace zev
