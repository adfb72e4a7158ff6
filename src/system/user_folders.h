#pragma once

#include <string>

#include "run/setup.h"

namespace zev {

// The path of a shell special folder (a shell folder number) as the install's user sees it; empty when
// the system has none. For an administrator who installs for a standard user, the folder is the
// logged-on user's, looked up while acting as that user.
std::wstring UserShellFolder(Setup& setup, int folder);

} // namespace zev
