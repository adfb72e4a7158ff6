#pragma once

#include <string>

namespace zev::platform {

// True when the folder's permissions let standard users (Users, Authenticated Users, Everyone,
// INTERACTIVE) put or change files in it, or change the permissions themselves; also when the folder has
// no permissions at all, or they cannot be read.
bool WritableByStandardUsers(const std::wstring& folder);

} // namespace zev::platform
