#pragma once

#include "run/setup.h"

namespace zev {

// Looks for the earlier installation that the UPGRADETHIS and PATCHTHIS lines name and fills
// run.Old with the first one found (run.Old stays empty when none is). Every error is ignored.
void FindEarlierVersion(Setup& setup, bool otherRoot);

// Whether this very version (NAME + VERSION) is registered as installed, in either registry view.
bool IsThisVersionRegistered(Setup& setup);

// Ends the run with 12 when this very version is installed already; "/CLEAR" removes its registration
// first, so that the install goes ahead.
void CheckAlreadyInstalled(Setup& setup);

} // namespace zev
