/*
 * Reads and writes the security of files and registry keys by name, as SDDL text, through the
 * named-security functions. File names pass through ObjectName so long paths get the prefix that
 * lifts the length limit. Registry names use the "MACHINE\..." form, which RootOf maps back to a
 * predefined key for enumeration. ChangeAccess merges one explicit entry into the object's current
 * DACL, using SID bytes such as TrusteeSid produces. ObjectTree lists an object and everything
 * below it, so callers can apply a change over a whole tree. LocalMemory frees the buffers the
 * system allocates.
 */
#include "platform/security.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include "core/text.h"

namespace zev::platform {

namespace {

SE_OBJECT_TYPE ObjectType(SecuredObject type) {
    // Any value other than File is treated as a registry key.
    return type == SecuredObject::File ? SE_FILE_OBJECT : SE_REGISTRY_KEY;
}

// Long file names go with the prefix that lifts the path limit.
std::wstring ObjectName(const std::wstring& object, SecuredObject type) {
    // Only file names of MAX_PATH characters or more are rewritten. A drive path "C:\..." gets
    // "\\?\" in front.
    if (type == SecuredObject::File && object.size() >= MAX_PATH && object.size() > 2 && object[1] == L':')
        return L"\\\\?\\" + object;
    // "\\srv\share\..." becomes "\\?\UNC\srv\share\...". Names that already start with "\\?\" are
    // left as they are.
    if (type == SecuredObject::File && object.size() >= MAX_PATH && object.starts_with(L"\\\\") &&
        !object.starts_with(L"\\\\?\\"))
        return L"\\\\?\\UNC\\" + object.substr(2);
    return object;
}

// Holds a buffer allocated by the system calls below and frees it with LocalFree when it goes out
// of scope.
struct LocalMemory {
    void* p = nullptr;
    ~LocalMemory() {
        if (p)
            LocalFree(p);
    }
};

// The open registry key a "MACHINE\..." style name stands for.
HKEY RootOf(const std::wstring& object, std::wstring& path) {
    static const struct {
        const wchar_t* name;
        HKEY root;
    } kRoots[] = {{L"MACHINE", HKEY_LOCAL_MACHINE},
                  {L"CURRENT_USER", HKEY_CURRENT_USER},
                  {L"CLASSES_ROOT", HKEY_CLASSES_ROOT},
                  {L"USERS", HKEY_USERS}};
    // "MACHINE\Software\X" gives the root HKEY_LOCAL_MACHINE and the path "Software\X". A name
    // without a backslash gives an empty path, which opens the root itself.
    const std::size_t slash = object.find(L'\\');
    const std::wstring head = object.substr(0, slash);
    path = slash == std::wstring::npos ? L"" : object.substr(slash + 1);
    for (const auto& root : kRoots) {
        if (EqualsNoCase(head, root.name))
            return root.root;
    }
    // An unknown first part gives nullptr, which KeyTree treats as failure.
    return nullptr;
}

bool FileTree(const std::wstring& folder, std::vector<std::wstring>& objects) {
    WIN32_FIND_DATAW data;
    // The pattern goes through ObjectName too, so deep folders are searched with the long-path
    // prefix.
    HANDLE find = FindFirstFileW(ObjectName(folder + L"\\*", SecuredObject::File).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    bool ok = true;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = folder + L"\\" + name;
        objects.push_back(path);
        // Reparse-point directories are listed but not entered, so the walk does not follow links
        // into other trees.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            ok = FileTree(path, objects) && ok;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return ok;
}

bool KeyTree(const std::wstring& object, std::vector<std::wstring>& objects) {
    std::wstring path;
    const HKEY root = RootOf(object, path);
    HKEY key = nullptr;
    if (!root || RegOpenKeyExW(root, path.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &key) != ERROR_SUCCESS)
        return false;
    std::vector<std::wstring> names;
    // Key names are limited to 255 characters, so this buffer fits any name plus its terminator.
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD size = 256;
        const LONG result = RegEnumKeyExW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS) {
            RegCloseKey(key);
            return false;
        }
        // `size` now counts the name's characters without the NUL.
        names.emplace_back(name, size);
    }
    // The handle is closed before descending, so handles do not pile up with the depth of the
    // tree.
    RegCloseKey(key);
    bool ok = true;
    for (const std::wstring& sub : names) {
        // Each key is listed before its sub-keys: a depth-first walk with parents first.
        objects.push_back(object + L"\\" + sub);
        ok = KeyTree(object + L"\\" + sub, objects) && ok;
    }
    return ok;
}

} // namespace

unsigned long ReadSecurityText(const std::wstring& object, SecuredObject type, SecurityParts parts,
                               std::wstring& sddl) {
    // The same mask chooses what is fetched and what is rendered, so the SDDL holds only the
    // requested parts.
    SECURITY_INFORMATION info = 0;
    if (parts.owner)
        info |= OWNER_SECURITY_INFORMATION;
    if (parts.group)
        info |= GROUP_SECURITY_INFORMATION;
    if (parts.dacl)
        info |= DACL_SECURITY_INFORMATION;
    if (parts.sacl)
        info |= SACL_SECURITY_INFORMATION;
    LocalMemory descriptor;
    const std::wstring name = ObjectName(object, type);
    // The descriptor is allocated by the system, and `descriptor` frees it on every return path.
    const DWORD error = GetNamedSecurityInfoW(name.c_str(), ObjectType(type), info, nullptr, nullptr, nullptr,
                                              nullptr, &descriptor.p);
    if (error != ERROR_SUCCESS)
        return error;
    LocalMemory text;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.p, SDDL_REVISION_1, info,
                                                              reinterpret_cast<LPWSTR*>(&text.p), nullptr))
        return GetLastError();
    // Copied into `sddl` before `text` frees the system's string.
    sddl = static_cast<const wchar_t*>(text.p);
    return ERROR_SUCCESS;
}

unsigned long WriteSecurityText(const std::wstring& object, SecuredObject type, const std::wstring& sddl) {
    LocalMemory descriptor;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor.p,
                                                              nullptr))
        return GetLastError();
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    // The control flags are read only to carry the DACL and SACL protection over into `info`.
    GetSecurityDescriptorControl(descriptor.p, &control, &revision);
    SECURITY_INFORMATION info = 0;
    PSID owner = nullptr;
    PSID group = nullptr;
    PACL dacl = nullptr;
    PACL sacl = nullptr;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    // Only parts the SDDL names are written. "D:P(A;;FA;;;SY)" has no owner or group, so `info`
    // becomes DACL plus protected DACL, and owner and group stay as they are.
    if (GetSecurityDescriptorOwner(descriptor.p, &owner, &defaulted) && owner)
        info |= OWNER_SECURITY_INFORMATION;
    if (GetSecurityDescriptorGroup(descriptor.p, &group, &defaulted) && group)
        info |= GROUP_SECURITY_INFORMATION;
    // A protected DACL stops inherited entries from reaching the object; an unprotected one lets
    // them flow again.
    if (GetSecurityDescriptorDacl(descriptor.p, &present, &dacl, &defaulted) && present)
        info |= DACL_SECURITY_INFORMATION |
                ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                               : UNPROTECTED_DACL_SECURITY_INFORMATION);
    // Reset so that a TRUE left over from the DACL query cannot make a missing SACL look present.
    present = FALSE;
    if (GetSecurityDescriptorSacl(descriptor.p, &present, &sacl, &defaulted) && present)
        info |= SACL_SECURITY_INFORMATION |
                ((control & SE_SACL_PROTECTED) ? PROTECTED_SACL_SECURITY_INFORMATION
                                               : UNPROTECTED_SACL_SECURITY_INFORMATION);
    // An SDDL naming none of the four parts is refused before anything is changed.
    if (info == 0)
        return ERROR_INVALID_PARAMETER;
    std::wstring name = ObjectName(object, type);
    // data() is used because the function takes a non-const name pointer.
    return SetNamedSecurityInfoW(name.data(), ObjectType(type), info, owner, group, dacl, sacl);
}

unsigned long ChangeAccess(const std::wstring& object, SecuredObject type, const AccessChange& change,
                           std::wstring& applied) {
    PACL oldDacl = nullptr;
    LocalMemory descriptor;
    std::wstring name = ObjectName(object, type);
    // `oldDacl` points into `descriptor`, which must stay alive until SetEntriesInAclW has merged
    // from it.
    DWORD error = GetNamedSecurityInfoW(name.c_str(), ObjectType(type), DACL_SECURITY_INFORMATION, nullptr,
                                        nullptr, &oldDacl, nullptr, &descriptor.p);
    if (error != ERROR_SUCCESS)
        return error;
    EXPLICIT_ACCESS_W access{};
    access.grfAccessPermissions = change.mask;
    // Any mode other than Set, Grant or Deny is treated as revoke.
    access.grfAccessMode = change.mode == AccessMode::Set     ? SET_ACCESS
                           : change.mode == AccessMode::Grant ? GRANT_ACCESS
                           : change.mode == AccessMode::Deny  ? DENY_ACCESS
                                                              : REVOKE_ACCESS;
    access.grfInheritance = change.inheritance;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
    // The trustee is taken as raw SID bytes, in the form TrusteeSid returns.
    access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(const_cast<unsigned char*>(change.trustee.data()));
    LocalMemory newDacl;
    // Builds a new ACL from the old one plus this entry; the system allocates it and `newDacl`
    // frees it.
    error = SetEntriesInAclW(1, &access, oldDacl, reinterpret_cast<PACL*>(&newDacl.p));
    if (error != ERROR_SUCCESS)
        return error;
    // This descriptor exists only to render the new DACL as text for `applied`. If rendering
    // fails, `applied` is left unchanged and the DACL is still set below.
    SECURITY_DESCRIPTOR descriptorSet;
    LocalMemory text;
    if (InitializeSecurityDescriptor(&descriptorSet, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(&descriptorSet, TRUE, static_cast<PACL>(newDacl.p), FALSE) &&
        ConvertSecurityDescriptorToStringSecurityDescriptorW(&descriptorSet, SDDL_REVISION_1,
                                                             DACL_SECURITY_INFORMATION,
                                                             reinterpret_cast<LPWSTR*>(&text.p), nullptr))
        applied = static_cast<const wchar_t*>(text.p);
    // The result is the code from applying the DACL; the text rendering above does not affect it.
    return SetNamedSecurityInfoW(name.data(), ObjectType(type), DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                 static_cast<PACL>(newDacl.p), nullptr);
}

std::vector<unsigned char> TrusteeSid(const std::wstring& trustee, bool isSid) {
    // Text beginning with "S-1-" is parsed as a SID string even when `isSid` is false.
    if (isSid || StartsWithNoCase(trustee, L"S-1-")) {
        LocalMemory sid;
        if (!ConvertStringSidToSidW(trustee.c_str(), &sid.p))
            return {};
        const auto* bytes = static_cast<const unsigned char*>(sid.p);
        return std::vector<unsigned char>(bytes, bytes + GetLengthSid(sid.p));
    }
    DWORD sidSize = 0;
    DWORD domainSize = 0;
    SID_NAME_USE use;
    // The first call only learns the buffer sizes. A `sidSize` still at zero means the name could
    // not be resolved.
    LookupAccountNameW(nullptr, trustee.c_str(), nullptr, &sidSize, nullptr, &domainSize, &use);
    if (sidSize == 0)
        return {};
    std::vector<unsigned char> sid(sidSize);
    // The domain name is filled in only because the call requires a buffer for it; it is not
    // returned.
    std::wstring domain(domainSize + 1, L'\0');
    if (!LookupAccountNameW(nullptr, trustee.c_str(), sid.data(), &sidSize, domain.data(), &domainSize, &use))
        return {};
    return sid;
}

bool ObjectTree(const std::wstring& object, SecuredObject type, std::vector<std::wstring>& objects) {
    // The object itself always comes first, before anything below it.
    objects.push_back(object);
    if (type == SecuredObject::RegistryKey)
        return KeyTree(object, objects);
    // A file that is not a directory, or that cannot be found, returns true with only itself
    // listed.
    return !IsContainer(object, type) || FileTree(object, objects);
}

bool IsContainer(const std::wstring& object, SecuredObject type) {
    // Every registry key counts as a container, since it may hold sub-keys.
    if (type == SecuredObject::RegistryKey)
        return true;
    const DWORD attributes = GetFileAttributesW(ObjectName(object, type).c_str());
    // Missing or unreadable paths count as not being containers.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace zev::platform
