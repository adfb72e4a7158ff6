#pragma once

#include <string>

#include "run/setup.h"

namespace zev {

// A system restore point around the install (where the system offers one). Each returns whether the
// system did what was asked.
bool BeginRestorePoint(Setup& setup, const std::wstring& description);
bool EndRestorePoint(Setup& setup);
void RemoveRestorePoint(Setup& setup);

} // namespace zev
