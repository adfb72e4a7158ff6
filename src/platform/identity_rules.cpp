/*
 * Turns the probe's raw answers into the run's identity: who runs setup, who is logged on and
 * whether that user is an administrator. Every text answer passes through UpToNul first, so text
 * padded with NULs reads at its real length.
 */
#include "platform/identity_rules.h"

#include <vector>

#include "core/text.h"

namespace zev {

namespace {

std::wstring UpToNul(const std::wstring& text) {
    // Cuts at the first NUL; with none, find gives npos and the whole text stays.
    return text.substr(0, text.find(L'\0'));
}

} // namespace

bool CountsAsAdministrator(AdminGroup group) {
    return group == AdminGroup::Enabled;
}

std::wstring FindProcessUser(IdentityProbe& probe) {
    if (const auto name = probe.SamCompatibleName(); name && !UpToNul(*name).empty())
        return UpToNul(*name);
    const std::wstring domain = UpToNul(probe.EnvironmentValue(L"USERDOMAIN"));
    const std::wstring user = UpToNul(probe.EnvironmentValue(L"USERNAME"));
    if (domain.empty() || user.empty())
        return {};
    return domain + L"\\" + user;
}

std::wstring FindLoggedOnUser(IdentityProbe& probe, bool& found) {
    const auto name = probe.ComputerSystemUserName();
    found = name.has_value();
    if (!name)
        return {};
    const std::wstring text = UpToNul(*name);
    const std::vector<std::wstring> parts = Split(text, L'\\');
    // "PC\pc\alice" has three parts whose first two match ignoring case, giving "pc\alice";
    // "CORP\alice" stays as it is.
    if (parts.size() == 3 && EqualsNoCase(parts[0], parts[1]))
        return parts[1] + L"\\" + parts[2];
    return text;
}

int TestLoggedOnUserAdmin(IdentityProbe& probe, const std::wstring& loggedOnUser) {
    if (loggedOnUser.empty())
        return 2;
    const std::size_t slash = loggedOnUser.find(L'\\');
    const std::wstring domain = slash == std::wstring::npos ? std::wstring() : loggedOnUser.substr(0, slash);
    // "CORP\alice" asks domain "CORP" about "alice"; a bare "alice" asks with an empty domain.
    const std::wstring user = slash == std::wstring::npos ? loggedOnUser : loggedOnUser.substr(slash + 1);
    const auto admin = probe.AccountIsAdministrator(domain, user);
    if (!admin)
        return 2;
    return *admin ? 1 : 0;
}

} // namespace zev
