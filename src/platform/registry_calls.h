#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/registry_root.h"
#include "platform/registry.h"

namespace zev::platform {

// Registry calls that report the system's result code (0 for success), for callers that log it. Every
// call names its view.

HKEY RootKey(RegistryRoot root);

// Access rights for writing: query, set, create and enumerate sub-keys, notify, create link.
inline constexpr REGSAM kRegistryWriteAccess = KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY |
                                               KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY | KEY_CREATE_LINK;

// The hive of the user this thread acts as (the logged-on user while impersonating); empty when it cannot
// be opened.
UniqueHKey OpenCurrentUserHive();

long OpenKeyCode(HKEY root, std::wstring_view path, RegistryView view, REGSAM access, UniqueHKey& key);
// Creates the key and its missing parents.
long CreateKeyCode(HKEY root, std::wstring_view path, RegistryView view);
// A value of any type, as stored.
long ReadValueCode(HKEY root, std::wstring_view path, std::wstring_view name, RegistryView view,
                   RegistryValue& value);
// Writes into an existing key (the key is not created).
long WriteValueCode(HKEY root, std::wstring_view path, std::wstring_view name, RegistryView view,
                    const RegistryValue& value);
long DeleteValueCode(HKEY root, std::wstring_view path, std::wstring_view name, RegistryView view);
// Deletes the sub-key `name` of `parent` (which may be empty: the root itself); a key that still has
// sub-keys is refused by the system.
long DeleteSubKeyCode(HKEY root, std::wstring_view parent, std::wstring_view name, RegistryView view);
// Every value of a key, in the order the system lists them.
long ReadAllValuesCode(HKEY root, std::wstring_view path, RegistryView view,
                       std::vector<std::pair<std::wstring, RegistryValue>>& values);

} // namespace zev::platform
