#pragma once

#include <functional>
#include <string>
#include <vector>

#include "run/registry_statement.h"

namespace zev {

// The registry statements that make `locations` (the program folder, then the extra folder when one is
// given) trusted locations of the database program for one office `version` ("16.0"): each under the
// next "Location<n>" key that `keyExists` (given a key below HKEY_CURRENT_USER) does not find, with
// "AllowNetworkLocations" turned on once, before the first network location. `description` is the
// program's name and version; `view` is 32 or 64.
std::vector<RegistryStatement>
TrustedLocationStatements(const std::wstring& version, const std::vector<std::wstring>& locations,
                          const std::wstring& description, int view,
                          const std::function<bool(const std::wstring&)>& keyExists);

} // namespace zev
