#pragma once

#include <optional>
#include <string>

namespace zev {

// What the process token says about the built-in Administrators group (S-1-5-32-544).
enum class AdminGroup {
    Absent,
    Disabled,
    DenyOnly, // present for deny only: an administrator whose token UAC filtered (not elevated)
    Enabled,
};

// The answers of the system that the run's identity is made of; the Windows build asks the system, tests
// give the answers of the situations Wine cannot show (it always runs an elevated administrator).
class IdentityProbe {
public:
    virtual ~IdentityProbe() = default;
    // The account in the form domain\user; empty when the system cannot say.
    virtual std::optional<std::wstring> SamCompatibleName() = 0;
    virtual std::wstring EnvironmentValue(const wchar_t* name) = 0;
    virtual AdminGroup AdministratorsGroup() = 0;
    // The user of the interactive session as the management interface names it; empty text when nobody
    // is logged on, nothing when the query failed.
    virtual std::optional<std::wstring> ComputerSystemUserName() = 0;
    // Whether the account has the administrator privilege level; nothing when it cannot be asked.
    virtual std::optional<bool> AccountIsAdministrator(const std::wstring& domain,
                                                       const std::wstring& user) = 0;
};

// "Is an administrator" means "can act as one now": only an enabled Administrators group counts. A
// group present for deny only (an administrator that UAC filtered) or disabled does not, so such a run is
// treated as a standard user's install and never offered what only an elevated administrator can do.
bool CountsAsAdministrator(AdminGroup group);

// The account setup runs under (domain\user); the USERDOMAIN and USERNAME of the environment when the
// system cannot say, empty when either is missing.
std::wstring FindProcessUser(IdentityProbe& probe);

// The interactive user (domain\user): a name of three parts whose first two are the same (any case)
// loses the first; empty when the query failed or nobody is logged on. `found` is false on failure.
std::wstring FindLoggedOnUser(IdentityProbe& probe, bool& found);

// Whether the interactive user is an administrator: 1 yes, 0 no, 2 unknown (no name, or the question
// failed).
int TestLoggedOnUserAdmin(IdentityProbe& probe, const std::wstring& loggedOnUser);

} // namespace zev
