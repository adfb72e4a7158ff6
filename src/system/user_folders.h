#pragma once

#include <string>

#include "run/setup.h"

namespace zev {

// The path of a shell special folder (a shell folder number) as the install's user sees it; empty when
// the system has none. The process's own user answers; running as the logged-on user, for an
// administrator who installs for a standard user, belongs here when impersonation arrives.
std::wstring UserShellFolder(Setup& setup, int folder);

} // namespace zev
