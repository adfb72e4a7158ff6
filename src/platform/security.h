#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zev::platform {

// Security of files, folders and registry keys through the system's named-object security calls.
// Registry objects are named as those calls name them: "MACHINE\...", "CURRENT_USER\...",
// "CLASSES_ROOT\...", "USERS\...". Results are Windows error codes, 0 for success.

enum class SecuredObject { File, RegistryKey };

struct SecurityParts {
    bool owner = false;
    bool group = false;
    bool dacl = false;
    bool sacl = false;
};

// The asked parts of the object's security as a descriptor string (SDDL).
unsigned long ReadSecurityText(const std::wstring& object, SecuredObject type, SecurityParts parts,
                               std::wstring& sddl);
// Puts back the parts a descriptor string holds; a DACL keeps whether it was protected from inheritance.
unsigned long WriteSecurityText(const std::wstring& object, SecuredObject type, const std::wstring& sddl);

enum class AccessMode { Set, Grant, Deny, Revoke };

struct AccessChange {
    std::vector<unsigned char> trustee; // a security identifier
    unsigned long mask = 0;
    AccessMode mode = AccessMode::Grant;
    unsigned long inheritance = 0; // the entry's inheritance flags (OBJECT_INHERIT_ACE, ...)
};

// Merges one access entry into the object's DACL; `applied` receives the DACL that was set, as a
// descriptor string (the object may keep less of it: Wine maps a file's DACL onto its Unix mode).
unsigned long ChangeAccess(const std::wstring& object, SecuredObject type, const AccessChange& change,
                           std::wstring& applied);

// The security identifier of "S-1-..." text (`isSid`) or of an account name; empty when unknown.
std::vector<unsigned char> TrusteeSid(const std::wstring& trustee, bool isSid);

// The object and, below it, every file and folder (or subkey); false when the listing failed.
bool ObjectTree(const std::wstring& object, SecuredObject type, std::vector<std::wstring>& objects);

// True for an existing folder (so that entries set on it are inherited by what it holds).
bool IsContainer(const std::wstring& object, SecuredObject type);

} // namespace zev::platform
