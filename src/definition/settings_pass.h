#pragma once

#include "definition/settings_reader.h"
#include "run/setup.h"

namespace zev {

// One settings pass; a definition error ends the run with code 2 after its message.
void ReadSettingsPass(Setup& setup, SettingsPass pass);

} // namespace zev
