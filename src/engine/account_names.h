#pragma once

#include <string>

namespace zev {

// Who "CURRENT USER" is in this run.
struct AccountContext {
    bool forStandardUser = false; // an administrator installs on behalf of a standard user
    std::wstring loggedOnUser;
    std::wstring processUser;
};

struct MappedAccount {
    std::wstring account; // what the system calls are given: a security identifier for well-known groups
    std::wstring display; // what the log names
};

// The account a rights or permission item names: the well-known groups by their security identifier,
// "CURRENT USER" by the user the install is for, anything else as written.
MappedAccount MapAccount(const std::wstring& written, const AccountContext& context);

} // namespace zev
