#pragma once

#include "run/setup.h"

namespace zev::ui {

// The classic installer window: the folder (drive list, folder tree, selected-folder box), the
// shortcut options and Install Now. It is created, shown and left to the message loop; it lives until
// the run ends. False when it could not be created.
bool ShowInstallWindow(Setup& setup);

} // namespace zev::ui
