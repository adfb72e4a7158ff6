#pragma once

#include "run/setup.h"

namespace zev::ui {

// The wizard of the wizard styles: the welcome page with the folder and options, the information or
// agreement page, the installing page with the progress display, and the finish page. It is created,
// shown and left to the message loop; it lives until the run ends. False when it could not be created.
bool ShowWizardWindow(Setup& setup);

} // namespace zev::ui
