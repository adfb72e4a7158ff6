/*
 * Decides from a folder's access list whether the built-in standard-user groups may change what it
 * holds. WritableByStandardUsers reads the discretionary list and walks its entries. It answers
 * true on the first allowing entry that applies to the folder itself, grants any right in
 * kChangeRights and names a group IsStandardUsersSid accepts. Any failure to read the list also
 * answers true.
 */
#include "platform/folder_security.h"

#include <windows.h>

#include <aclapi.h>

#include <memory>

#include "platform/file_system.h"

namespace zev::platform {

namespace {

struct LocalFreeDeleter {
    void operator()(void* memory) const { LocalFree(memory); }
};

bool IsStandardUsersSid(PSID sid) {
    const WELL_KNOWN_SID_TYPE groups[] = {WinBuiltinUsersSid, WinAuthenticatedUserSid, WinWorldSid,
                                          WinInteractiveSid};
    for (WELL_KNOWN_SID_TYPE group : groups)
        if (IsWellKnownSid(sid, group))
            return true;
    return false;
}

// Rights that let a holder replace what the folder runs.
constexpr ACCESS_MASK kChangeRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_WRITE_DATA |
                                      FILE_APPEND_DATA | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                                      WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

} // namespace

bool WritableByStandardUsers(const std::wstring& folder) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // A failure to read the permissions counts as writable, so the answer never calls a folder
    // protected without having seen its list.
    if (GetNamedSecurityInfoW(LongPath(folder).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return true;
    // dacl points into the descriptor, so the descriptor is freed with LocalFree only when this
    // owner goes, after the loop.
    const std::unique_ptr<void, LocalFreeDeleter> owner(descriptor);
    if (!dacl)
        return true; // no list: everyone may do everything
    // A deny entry may take some of these rights back, but one allowing entry is reason enough to refuse.
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(dacl, i, &entry))
            continue;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        // Inherit-only entries apply only to children, not to the folder. Entries of any other
        // type, denials included, are passed over.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
            continue;
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        // The SID is stored in place inside the entry, starting at SidStart.
        if ((allowed->Mask & kChangeRights) &&
            IsStandardUsersSid(const_cast<PSID>(static_cast<const void*>(&allowed->SidStart))))
            return true;
    }
    return false;
}

} // namespace zev::platform
