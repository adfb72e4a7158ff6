/*
 * The UserImpersonation object lives through the lookup, and the stored user token is passed only
 * while setup.user.Impersonating is set; otherwise null is passed.
 */
#include "system/user_folders.h"

#include "platform/shell_folders.h"
#include "system/impersonation_log.h"

namespace zev {

std::wstring UserShellFolder(Setup& setup, int folder) {
    InstallStepLog log(setup);
    const UserImpersonation impersonation(setup, &log);
    return platform::SpecialFolderPathFor(folder,
                                          setup.user.Impersonating ? setup.user.UserToken.get() : nullptr);
}

} // namespace zev
