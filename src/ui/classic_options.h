#pragma once

#include "run/setup.h"

namespace zev::ui {

// The classic window's options as the definition sets them: the default folder, the shortcut boxes
// and the all-users / only-me box. The window starts from them; runs without a window install with
// them.
void SetDefaultChoices(Setup& setup);

// Whether an earlier installation is being upgraded: the search made the run a patch of a package
// that is not one itself.
bool UpgradingEarlierInstallation(const Setup& setup);

// The shortcut scope switch that Install Now settles from the all-users / only-me box (0 none, 1 the
// all-users shortcuts go to the current user, 2 the reverse).
int LinkScopeSwitchFor(const Setup& setup);

// Before the user picks another folder than the default: the MSGONFOLDERCHANGE message, and for a
// standard user's install away from Program Files the advice to keep the default.
void NoticesBeforeFolderChange(Setup& setup);

} // namespace zev::ui
