#pragma once

#include "platform/handles.h"

namespace zev {

// Acting as the logged-on user, for an administrator who installs on behalf of a standard user.
struct UserAccount {
    // A primary token duplicated from a process of the logged-on user; none until the run was prepared to
    // act as that user.
    platform::UniqueHandle UserToken;
    // Steps that touch the current user's registry hive or folders run as the logged-on user.
    bool ImpersonationMode = false;
    // This thread acts as the logged-on user now.
    bool Impersonating = false;
};

} // namespace zev
