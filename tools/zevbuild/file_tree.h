#pragma once

#include <string>
#include <vector>

namespace zev::build {

// Copies every file and folder of `source` into `target` (made when missing), replacing files of the
// same name. Full paths in `leaveOut` are not copied (nor anything below them). Throws BuildError:
// kExitUnreadable when a folder cannot be listed, kExitUnwritable when a copy fails.
void CopyFolderTree(const std::wstring& source, const std::wstring& target,
                    const std::vector<std::wstring>& leaveOut);

} // namespace zev::build
