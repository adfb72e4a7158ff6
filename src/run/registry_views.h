#pragma once

#include "run/setup.h"

namespace zev {

void RegistryView32(Setup& setup);
void RegistryView64(Setup& setup);

// The 64-bit view for a 64-bit package on 64-bit Windows, else the 32-bit view.
void SelectRegistryView(Setup& setup);

// The default view of registry statements: the 64-bit view when the package also processes its
// registry as 64-bit (PROCESSREGISTRYAS64BIT) on 64-bit Windows, else the 32-bit view.
void SelectStatementDefaultView(Setup& setup);

// The view of one statement by its flag: 64 (the 64-bit view on 64-bit Windows, else the 32-bit view),
// 32, or 0 for the default view. Returns the view selected.
RegistryView SelectStatementView(Setup& setup, int viewFlag);

} // namespace zev
