/*
 * Implements AccountRights by passing each call straight to the platform account-rights functions.
 * SystemAccountRights hands the caller a new instance, which the caller owns.
 */
#include "platform/account_rights.h"
#include "system/account_rights.h"

namespace zev {

namespace {

class PolicyRights : public AccountRights {
public:
    Held AccountHasRight(const std::wstring& account, const std::wstring& right) override {
        // The platform result is cast directly to Held, so the two sets of values have to match.
        return static_cast<Held>(platform::AccountHasRight(account, right));
    }
    bool SetAccountRight(bool add, const std::wstring& account, const std::wstring& right) override {
        return platform::SetAccountRight(add, account, right);
    }
    void RefreshSecurityPolicy(bool computer, bool force) override {
        platform::RefreshSecurityPolicy(computer, force);
    }
};

} // namespace

std::unique_ptr<AccountRights> SystemAccountRights() {
    return std::make_unique<PolicyRights>();
}

} // namespace zev
