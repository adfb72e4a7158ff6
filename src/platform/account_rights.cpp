/*
 * Reads and changes account rights in the local security policy through the LSA calls, and asks
 * the system to apply policy again. Account text is resolved first: a "S-1-" identifier becomes
 * the name the system gives it, and other text passes as it is. A Policy object holds the local
 * policy open for one query or change. NameOfSid turns the identifiers the system returns back
 * into names for comparison.
 */
#include "platform/account_rights.h"

#include <windows.h>

#include <ntsecapi.h>
#include <sddl.h>

#include "core/text.h"
#include "platform/security.h"
#include "platform/system_library.h"

namespace zev::platform {

namespace {

// The status treated as no account holding the right, which AccountHasRight reports as 0 rather
// than as a failure.
constexpr NTSTATUS kNoMoreEntries = static_cast<NTSTATUS>(0x8000001AL);

// The result points into `text` without copying, so `text` must outlive every use. Length counts
// bytes without the terminator; MaximumLength includes it.
LSA_UNICODE_STRING LsaText(const std::wstring& text) {
    LSA_UNICODE_STRING s;
    s.Buffer = const_cast<wchar_t*>(text.c_str());
    s.Length = static_cast<USHORT>(text.size() * sizeof(wchar_t));
    s.MaximumLength = static_cast<USHORT>(s.Length + sizeof(wchar_t));
    return s;
}

class Policy {
public:
    Policy() {
        LSA_OBJECT_ATTRIBUTES attributes{};
        if (LsaOpenPolicy(nullptr, &attributes, POLICY_ALL_ACCESS, &handle_) != 0)
            handle_ = nullptr;
    }
    ~Policy() {
        if (handle_)
            LsaClose(handle_);
    }
    Policy(const Policy&) = delete;
    Policy& operator=(const Policy&) = delete;
    LSA_HANDLE get() const { return handle_; }

private:
    LSA_HANDLE handle_ = nullptr;
};

// Domain\name of a security identifier; empty when the system does not know it.
std::wstring NameOfSid(PSID sid) {
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameSize = 256;
    DWORD domainSize = 256;
    SID_NAME_USE use;
    if (!LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use))
        return {};
    // A failed lookup gives empty text, including one where a name does not fit the 256-character
    // buffers. A missing domain gives the bare name.
    return domainSize == 0 || domain[0] == L'\0' ? std::wstring(name) : std::wstring(domain) + L"\\" + name;
}

// A "S-1-..." account as the system names it; any other text as it is. Nothing when the lookup fails.
bool ResolveAccount(const std::wstring& account, std::wstring& resolved) {
    // Only text starting with "S-1-" after trimming is converted; any other text is kept
    // untrimmed.
    if (!StartsWithNoCase(Trim(account), L"S-1-")) {
        resolved = account;
        return true;
    }
    PSID sid = nullptr;
    if (!ConvertStringSidToSidW(Trim(account).c_str(), &sid))
        return false;
    resolved = NameOfSid(sid);
    LocalFree(sid);
    return !resolved.empty();
}

} // namespace

int AccountHasRight(const std::wstring& account, const std::wstring& right) {
    std::wstring name;
    if (!ResolveAccount(account, name))
        return 2;
    // A bare name is prefixed with the computer name so it can match the domain\name form that
    // NameOfSid returns. If the computer name cannot be read, the name stays bare.
    if (name.find(L'\\') == std::wstring::npos) {
        wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1];
        DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
        if (GetComputerNameW(computer, &size))
            name = std::wstring(computer) + L"\\" + name;
    }
    Policy policy;
    if (!policy.get())
        return 2;
    LSA_UNICODE_STRING rightText = LsaText(right);
    void* buffer = nullptr;
    ULONG count = 0;
    const NTSTATUS status = LsaEnumerateAccountsWithUserRight(policy.get(), &rightText, &buffer, &count);
    if (status == kNoMoreEntries)
        return 0;
    if (status != 0)
        return 2;
    bool found = false;
    const auto* accounts = static_cast<LSA_ENUMERATION_INFORMATION*>(buffer);
    for (ULONG i = 0; i < count; ++i) {
        std::wstring holder = NameOfSid(accounts[i].Sid);
        if (holder.empty())
            holder = L"Unknown Account";
        // Holders are compared trimmed and case-insensitively. A failure to free the list below
        // turns even a match into 2.
        found = found || EqualsNoCase(Trim(holder), Trim(name));
    }
    if (LsaFreeMemory(buffer) != 0)
        return 2;
    return found ? 1 : 0;
}

bool SetAccountRight(bool add, const std::wstring& account, const std::wstring& right) {
    std::wstring name;
    if (!ResolveAccount(account, name))
        return false;
    std::vector<unsigned char> sid = TrusteeSid(name, false);
    if (sid.empty())
        return false;
    Policy policy;
    if (!policy.get())
        return false;
    LSA_UNICODE_STRING rightText = LsaText(right);
    const NTSTATUS status = add ? LsaAddAccountRights(policy.get(), sid.data(), &rightText, 1)
                                : LsaRemoveAccountRights(policy.get(), sid.data(), FALSE, &rightText, 1);
    return status == 0;
}

void RefreshSecurityPolicy(bool computer, bool force) {
    OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    using GetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    if (auto get = SystemFunction<GetVersionFunction>(L"ntdll.dll", "RtlGetVersion"))
        get(&version);
    // When RtlGetVersion cannot be found the version stays zero, so neither test holds and only
    // the plain refresh is tried.
    const bool atLeastXp =
        version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion >= 1);
    const bool plainVista =
        version.dwMajorVersion == 6 && version.dwMinorVersion == 0 && version.wServicePackMajor == 0;
    using RefreshEx = BOOL(WINAPI*)(BOOL, DWORD);
    using Refresh = BOOL(WINAPI*)(BOOL);
    // Before XP and on Vista without a service pack, the extended call is skipped. When it is
    // skipped or missing the plain refresh runs, and neither result is checked.
    if (force && atLeastXp && !plainVista) {
        if (auto refresh = SystemFunction<RefreshEx>(L"userenv.dll", "RefreshPolicyEx")) {
            refresh(computer, 1); // RP_FORCE
            return;
        }
    }
    if (auto refresh = SystemFunction<Refresh>(L"userenv.dll", "RefreshPolicy"))
        refresh(computer);
}

} // namespace zev::platform
