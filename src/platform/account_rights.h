#pragma once

#include <string>

namespace zev::platform {

// The local security policy's account rights. `account`: domain\name, a bare name, or a security
// identifier "S-1-...".

// 0 the account does not hold the right, 1 it does, 2 it could not be told.
int AccountHasRight(const std::wstring& account, const std::wstring& right);
// Adds the right to the account or removes it (and only it); true when the system reports success.
bool SetAccountRight(bool add, const std::wstring& account, const std::wstring& right);
// Asks for the policy of the computer (or of the user) to be applied again, without waiting; `force`
// uses the extended call with its force option.
void RefreshSecurityPolicy(bool computer, bool force);

} // namespace zev::platform
