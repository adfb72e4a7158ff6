#pragma once

#include <string>
#include <vector>

namespace zev::uninstall {

// Removes the running uninstaller after it has ended, then the folders given (each only when empty),
// through a small command script in the temporary folder that also removes itself.
bool RemoveAfterExit(const std::wstring& program, const std::vector<std::wstring>& folders);

} // namespace zev::uninstall
