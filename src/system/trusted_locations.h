#pragma once

#include <string>

#include "run/setup.h"

namespace zev {

// Adds the registry statements that make the program folder (and ACCESSTL, when given) trusted locations
// of the database program for one office version; the registry phase carries them out and records
// their undo statements.
void AddAccessTrustedLocations(Setup& setup, const std::wstring& version);

} // namespace zev
