#pragma once

#include "run/setup.h"

namespace zev {

// Temporary, Windows, system and work folders of the running system.
void ResolveStandardFolders(Setup& setup);

// Program Files folders, folder tokens in every definition line, and the second settings pass.
void PrepareSecondPass(Setup& setup);

// The default installation folder offered by the windows and taken by passive and silent runs.
void ComputeDefaultFolder(Setup& setup);

} // namespace zev
