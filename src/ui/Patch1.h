#pragma once

#include "run/setup.h"
#include "ui/InstallNow.h"

namespace zev::ui {

// The patch window: what the patch updates, and Next to apply it. False when it could not be shown.
bool ShowPatchWindow(Setup& setup);

} // namespace zev::ui

namespace zev {

// Whether a patch run may go ahead: a patch applied already ends with 24, a program that is not there
// with 25 (the window shows why instead, with only its Cancel button).
enum class PatchTarget { Found, AlreadyApplied, NotFound };
PatchTarget FindPatchTarget(Setup& setup);

// The patch window's Next: the agreement, the install into the patched program's folder, the closing
// notice, and the end of the run (23 when the install failed).
void ApplyPatch(Setup& setup, InstallActionUi& ui);

} // namespace zev
