#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/registry_view.h"
#include "platform/handles.h"

namespace zev::platform {

using zev::RegistryView;

// Every registry call names its view, so the x86 and x64 builds see the same keys.
REGSAM ViewFlag(RegistryView view);

// A value as stored: its type and raw data.
struct RegistryValue {
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> data;
};

UniqueHKey OpenRegistryKey(HKEY root, std::wstring_view path, RegistryView view, REGSAM access = KEY_READ);
// Opens the key, creating it (and missing parents) when needed.
UniqueHKey CreateRegistryKey(HKEY root, std::wstring_view path, RegistryView view,
                             REGSAM access = KEY_READ | KEY_WRITE);
bool RegistryKeyExists(HKEY root, std::wstring_view path, RegistryView view);

std::optional<RegistryValue> ReadRegistryValue(HKEY root, std::wstring_view path, std::wstring_view name,
                                               RegistryView view);
// The value as text: REG_SZ and REG_EXPAND_SZ (unexpanded) are returned as stored, REG_DWORD in decimal.
std::optional<std::wstring> ReadRegistryString(HKEY root, std::wstring_view path, std::wstring_view name,
                                               RegistryView view);
std::optional<DWORD> ReadRegistryDword(HKEY root, std::wstring_view path, std::wstring_view name,
                                       RegistryView view);

bool WriteRegistryValue(HKEY root, std::wstring_view path, std::wstring_view name, RegistryView view,
                        const RegistryValue& value);
bool WriteRegistryString(HKEY root, std::wstring_view path, std::wstring_view name, RegistryView view,
                         std::wstring_view text, DWORD type = REG_SZ);
bool WriteRegistryDword(HKEY root, std::wstring_view path, std::wstring_view name, RegistryView view,
                        DWORD value);
bool DeleteRegistryValue(HKEY root, std::wstring_view path, std::wstring_view name, RegistryView view);
// Deletes the key with everything below it.
bool DeleteRegistryTree(HKEY root, std::wstring_view path, RegistryView view);

// Text data of a string value (without the terminating NUL).
std::wstring RegistryText(const RegistryValue& value);

} // namespace zev::platform
