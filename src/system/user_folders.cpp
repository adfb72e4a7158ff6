#include "system/user_folders.h"

#include "platform/shell_folders.h"

namespace zev {

std::wstring UserShellFolder(Setup& /*setup*/, int folder) {
    return platform::SpecialFolderPath(folder);
}

} // namespace zev
