#pragma once

#include "run/setup.h"

namespace zev {

// Where start-up hands the run on. Each returns false when its window could not be shown.
bool ShowClassicWindow(Setup& setup);
bool ShowWizardWindow(Setup& setup);
bool ShowPatchWindow(Setup& setup);

// The passive and silent install: the classic window's install action without a window.
void RunClassicInstallAction(Setup& setup);
// The patch window's Next action without a window.
void RunPatchAction(Setup& setup);

// Looks for an earlier installation that this package upgrades.
bool FindEarlierInstallation(Setup& setup);

} // namespace zev
