#pragma once

#include "run/setup.h"

namespace zev {

// The running-process check of patches and upgrades: programs that hold paths the install will write
// are found and, when the user agrees (always in passive and silent runs), ended. May end the run with
// code 7.
void CheckRunningProcesses(Setup& setup);

} // namespace zev
