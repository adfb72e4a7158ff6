/*
 * Answers the questions of IdentityProbe from the running system: the account name, environment
 * values, the Administrators entry of the process token, the interactive user from the management
 * service, and an account's privilege level from the network user database. The methods share no
 * state and can be called in any order. Failures come back as nothing, empty text or Absent, and
 * other code combines the answers.
 */
#include "platform/identity.h"

#include <windows.h>

#include <lm.h>
#include <wbemidl.h>
#define SECURITY_WIN32
#include <security.h>

#include <vector>

#include "platform/com_values.h"
#include "platform/handles.h"

namespace zev::platform {

std::optional<std::wstring> WindowsIdentityProbe::SamCompatibleName() {
    wchar_t name[256];
    ULONG size = 256;
    // On success size holds the characters written without the terminator, so the string takes
    // exactly the name. A name longer than 255 characters makes the call fail and gives nothing.
    if (!GetUserNameExW(NameSamCompatible, name, &size))
        return std::nullopt;
    return std::wstring(name, size);
}

std::wstring WindowsIdentityProbe::EnvironmentValue(const wchar_t* name) {
    // Asked with no buffer, the call returns the length including the terminator; 0 means the
    // variable is unset or empty, and both give empty text.
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    // The second call returns the length without the terminator, so the resize drops the trailing
    // NUL: a 5-letter value first reports 6, then 5.
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

AdminGroup WindowsIdentityProbe::AdministratorsGroup() {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw))
        return AdminGroup::Absent;
    const UniqueHandle token(raw);
    DWORD size = 0;
    // This call only learns the size of the group list and is expected to fail, so only a size of
    // 0 counts as an error.
    GetTokenInformation(token.get(), TokenGroups, nullptr, 0, &size);
    if (size == 0)
        return AdminGroup::Absent;
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token.get(), TokenGroups, buffer.data(), size, &size))
        return AdminGroup::Absent;
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    // The built-in Administrators SID that each token group is compared with; it is freed once,
    // after the loop.
    if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                                  0, 0, 0, 0, &administrators))
        return AdminGroup::Absent;
    AdminGroup state = AdminGroup::Absent;
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        if (!EqualSid(groups->Groups[i].Sid, administrators))
            continue;
        const DWORD attributes = groups->Groups[i].Attributes;
        // Deny-only is tested first, so a filtered administrator reads DenyOnly whatever its
        // enabled bit says.
        if (attributes & SE_GROUP_USE_FOR_DENY_ONLY)
            state = AdminGroup::DenyOnly;
        else
            state = (attributes & SE_GROUP_ENABLED) ? AdminGroup::Enabled : AdminGroup::Disabled;
        break;
    }
    FreeSid(administrators);
    return state;
}

std::optional<std::wstring> WindowsIdentityProbe::ComputerSystemUserName() {
    const ComInitialization com;
    ComPtr<IWbemLocator> locator;
    if (FAILED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                locator.put_void())))
        return std::nullopt;
    ComPtr<IWbemServices> services;
    const Bstr space(L"root\\cimv2");
    if (FAILED(locator->ConnectServer(space.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                      services.put())))
        return std::nullopt;
    CoSetProxyBlanket(services.get(), RPC_C_AUTHN_DEFAULT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                      RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    const Bstr language(L"WQL");
    const Bstr query(L"Select * from Win32_ComputerSystem");
    ComPtr<IEnumWbemClassObject> rows;
    if (FAILED(services->ExecQuery(language.get(), query.get(),
                                   WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                   rows.put())))
        return std::nullopt;
    ComPtr<IWbemClassObject> row;
    ULONG returned = 0;
    if (FAILED(rows->Next(WBEM_INFINITE, 1, row.put(), &returned)) || returned == 0)
        return std::nullopt;
    Variant name;
    if (FAILED(row->Get(L"UserName", 0, name.put(), nullptr, nullptr)))
        return std::nullopt;
    // A value that is not a string, such as the null held when nobody is logged on, gives empty
    // text rather than nothing, keeping "no user" apart from "query failed".
    if (name.get().vt != VT_BSTR || name.get().bstrVal == nullptr)
        return std::wstring();
    return std::wstring(name.get().bstrVal, SysStringLen(name.get().bstrVal));
}

std::optional<bool> WindowsIdentityProbe::AccountIsAdministrator(const std::wstring& domain,
                                                                 const std::wstring& user) {
    LPBYTE buffer = nullptr;
    // The domain part is passed as the server to ask; empty passes null, which asks the local
    // computer. The USER_INFO_2 buffer must be released with NetApiBufferFree.
    if (NetUserGetInfo(domain.empty() ? nullptr : domain.c_str(), user.c_str(), 2, &buffer) != NERR_Success)
        return std::nullopt;
    const bool admin = reinterpret_cast<const USER_INFO_2*>(buffer)->usri2_priv == USER_PRIV_ADMIN;
    NetApiBufferFree(buffer);
    return admin;
}

} // namespace zev::platform
