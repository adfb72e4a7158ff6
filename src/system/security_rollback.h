#pragma once

#include "run/setup.h"

namespace zev {

// Undo of the rights and permission passes for an install that fails before the uninstall file records
// them; each change is put back once (its record is taken off).

// Runs the restore every permission item holds, last first, through the permission tool (written
// out again by the installed uninstaller: the tool went with the log's temporary files).
void RollbackPermissionChanges(Setup& setup);
// Makes the reversing change of every rights item the pass changed.
void RollbackRightsChanges(Setup& setup);

} // namespace zev
