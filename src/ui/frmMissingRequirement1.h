#pragma once

#include <windows.h>

#include "run/setup.h"

namespace zev::ui {

// The missing-component window for the prepared requirement in `mode` (2 web page, 3 downloader, 4
// included installers). Returns true when the component was installed; its other endings end the run.
bool frmMissingRequirement1(Setup& setup, HWND owner, int mode);

} // namespace zev::ui
