/*
 * Reads the registry by RegistryRoot, turning the root into its predefined key, and renders a
 * value as text while keeping the system's result code for the caller.
 */
#include "platform/registry_text.h"

#include <windows.h>

#include <cstring>

#include "platform/registry_calls.h"

namespace zev::platform {

bool RegistryKeyPresent(RegistryRoot root, std::wstring_view subKey, RegistryView view) {
    return RegistryKeyExists(RootKey(root), subKey, view);
}

RegistryTextRead ReadRegistryValueText(RegistryRoot root, std::wstring_view subKey, std::wstring_view name,
                                       RegistryView view) {
    RegistryTextRead read;
    RegistryValue value;
    // On failure `text` stays nullopt and `code` holds the reason.
    read.code = ReadValueCode(RootKey(root), subKey, name, view, value);
    if (read.code != ERROR_SUCCESS)
        return read;
    switch (value.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
    // A REG_MULTI_SZ yields only its first string, because RegistryText stops at the first NUL.
    case REG_MULTI_SZ:
        read.text = RegistryText(value);
        break;
    case REG_DWORD:
        if (value.data.size() >= sizeof(DWORD)) {
            DWORD number;
            std::memcpy(&number, value.data.data(), sizeof number);
            read.text = std::to_wstring(number);
        } else {
            // A number shorter than its type gives empty text, not nullopt, so a present but
            // unusable value can be told apart from a failed read.
            read.text = L"";
        }
        break;
    case REG_QWORD:
        // An 8-byte REG_QWORD is shown in decimal like a REG_DWORD.
        if (value.data.size() >= sizeof(unsigned long long)) {
            unsigned long long number;
            std::memcpy(&number, value.data.data(), sizeof number);
            read.text = std::to_wstring(number);
        } else {
            read.text = L"";
        }
        break;
    default:
        read.text = L"";
        break;
    }
    return read;
}

} // namespace zev::platform
