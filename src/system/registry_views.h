#pragma once

#include "startup/setup.h"

namespace zev {

void RegistryView32(Setup& setup);
void RegistryView64(Setup& setup);

// The 64-bit view for a 64-bit package on 64-bit Windows, else the 32-bit view.
void SelectRegistryView(Setup& setup);

} // namespace zev
