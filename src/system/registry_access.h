#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/registry_root.h"
#include "core/registry_view.h"
#include "run/setup.h"
#include "system/registry_value.h"

namespace zev {

// The registry access layer of the statements and the registration. Every call names its view and
// returns the system's result code (0 for success). Calls on HKEY_CURRENT_USER reach the logged-on
// user's hive when the run acts for that user.

bool SetupRegKeyExists(Setup& setup, RegistryRoot root, std::wstring_view key, RegistryView view);

// A value of any type as stored; `value` is left empty when the read fails.
long SetupRegRead(Setup& setup, RegistryRoot root, std::wstring_view key, std::wstring_view name,
                  RegistryView view, std::optional<StoredValue>& value);

// Creates the key and its missing parents.
long SetupRegCreateKey(Setup& setup, RegistryRoot root, std::wstring_view key, RegistryView view);

// Writes into an existing key (the key is not created).
long SetupRegWrite(Setup& setup, RegistryRoot root, std::wstring_view key, std::wstring_view name,
                   RegistryView view, const StoredValue& value);

// Deletes the sub-key `name` of `parent` in the given view; a key with sub-keys is refused.
long SetupRegDeleteKey(Setup& setup, RegistryRoot root, std::wstring_view parent, std::wstring_view name,
                       RegistryView view);

long SetupRegDeleteValue(Setup& setup, RegistryRoot root, std::wstring_view key, std::wstring_view name,
                         RegistryView view);

// Every value of a key.
long SetupRegValues(Setup& setup, RegistryRoot root, std::wstring_view key, RegistryView view,
                    std::vector<std::pair<std::wstring, StoredValue>>& values);

} // namespace zev
