#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace zev {

// Rights (privileges) of accounts in the local security policy. An interface, so that the decisions
// above it can be shown where the system keeps no rights.
class AccountRights {
public:
    enum class Held { No = 0, Yes = 1, Unknown = 2 };

    virtual ~AccountRights() = default;
    // `account`: domain\name, a bare name, or a security identifier "S-1-...".
    virtual Held AccountHasRight(const std::wstring& account, const std::wstring& right) = 0;
    virtual bool SetAccountRight(bool add, const std::wstring& account, const std::wstring& right) = 0;
    // The computer's policy (true) or the user's; neither waits for the refresh.
    virtual void RefreshSecurityPolicy(bool computer, bool force) = 0;
};

// The right's name in the letter case the system knows it by; an unknown name as written.
std::wstring NormalizeRightName(std::wstring_view right);

// The local security policy of this computer (Windows only).
std::unique_ptr<AccountRights> SystemAccountRights();

} // namespace zev
