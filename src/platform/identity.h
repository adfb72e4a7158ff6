#pragma once

#include "platform/identity_rules.h"

namespace zev::platform {

// The system's answers about who runs setup and who is logged on.
class WindowsIdentityProbe : public IdentityProbe {
public:
    std::optional<std::wstring> SamCompatibleName() override;
    std::wstring EnvironmentValue(const wchar_t* name) override;
    AdminGroup AdministratorsGroup() override;
    std::optional<std::wstring> ComputerSystemUserName() override;
    std::optional<bool> AccountIsAdministrator(const std::wstring& domain, const std::wstring& user) override;
};

} // namespace zev::platform
