#pragma once

#include "run/setup.h"

namespace zev {

// The scheduled-task passes of the install sequence. The sequence (install_program.cpp) calls them in
// their places; their whole work, log lines included, lives behind these two calls.

// Before the links: the intermediary program when INSTALLINTERMEDIARY asks for it, the helper tasks of
// the links that start without an elevation prompt, the list of tasks recorded for the uninstaller
// emptied, the CREATE and DELETE task items, and those links turned into links through the intermediary.
void TaskCreateDeletePhase(Setup& setup);

// After the uninstall definition file is written: the RUN task items.
void TaskRunPass(Setup& setup);

} // namespace zev
