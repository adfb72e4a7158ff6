#pragma once

#include "run/setup.h"

namespace zev {

// Undoes what the phases after the files recorded before the uninstall information exists, last first,
// each record once: the undo statements of this run's registry changes (the entry in the list of
// installed programs among them), the scheduled tasks this run created, the shortcut files this run
// made, and the permissions and rights this run changed. The folders made for shortcuts
// are in the created-folders list and go with the rest of the rollback.
void RollbackSystemChanges(Setup& setup);

} // namespace zev
