#pragma once

#include <string>
#include <vector>

namespace zev::platform {

// The folders this machine shares between programs and users, which no removal may take away: the
// Windows and system folders, both Program Files and Common Files folders, and the shell folders of the
// current user and of all users.
std::vector<std::wstring> SharedFolders();

} // namespace zev::platform
