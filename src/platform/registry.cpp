/*
 * Wraps the Win32 registry calls the program uses, so that each open, create and key delete names
 * the 32-bit or 64-bit view through ViewFlag. Reads go through ReadRegistryValue, which opens the
 * key, asks for the value's size and then fetches it. The typed readers decode the raw bytes it
 * returns. Writes go through CreateRegistryKey, so a missing key and its parents are created
 * first. DeleteRegistryTree splits the path into parent and leaf. It empties the leaf through a
 * handle of its own, then deletes the leaf from the parent in the same view.
 */
#include "platform/registry.h"

#include <cstring>

namespace zev::platform {

REGSAM ViewFlag(RegistryView view) {
    // Any value other than View64 selects the 32-bit view.
    return view == RegistryView::View64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
}

UniqueHKey OpenRegistryKey(HKEY root, std::wstring_view path, RegistryView view, REGSAM access) {
    HKEY key = nullptr;
    // The path is copied into a std::wstring because a string_view need not end in a NUL. On
    // failure the system's code is dropped and an empty handle comes back.
    if (RegOpenKeyExW(root, std::wstring(path).c_str(), 0, access | ViewFlag(view), &key) != ERROR_SUCCESS)
        return {};
    return UniqueHKey(key);
}

UniqueHKey CreateRegistryKey(HKEY root, std::wstring_view path, RegistryView view, REGSAM access) {
    HKEY key = nullptr;
    // Non-volatile keys survive a restart. The disposition is not asked for, so an existing key
    // and a newly created one look the same to the caller.
    if (RegCreateKeyExW(root, std::wstring(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        access | ViewFlag(view), nullptr, &key, nullptr) != ERROR_SUCCESS)
        return {};
    return UniqueHKey(key);
}

bool RegistryKeyExists(HKEY root, std::wstring_view path, RegistryView view) {
    // The probe opens with KEY_READ, so a key that exists but denies reading also reports false.
    return static_cast<bool>(OpenRegistryKey(root, path, view));
}

std::optional<RegistryValue> ReadRegistryValue(HKEY root, std::wstring_view path, std::wstring_view name,
                                               RegistryView view) {
    const UniqueHKey key = OpenRegistryKey(root, path, view);
    if (!key)
        return std::nullopt;
    const std::wstring valueName(name);
    RegistryValue value;
    DWORD size = 0;
    // With a null buffer the call only reports the type and the size in bytes.
    if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The value can grow between calls. ERROR_MORE_DATA stores the new size in `size`, and the
    // loop retries with a buffer of that size; any other failure ends with nullopt.
    for (;;) {
        value.data.resize(size);
        const LONG status =
            RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &value.type, value.data.data(), &size);
        if (status == ERROR_SUCCESS) {
            // Shrinks to the size actually written, in case the value got smaller since it was
            // measured.
            value.data.resize(size);
            return value;
        }
        if (status != ERROR_MORE_DATA)
            return std::nullopt;
    }
}

std::wstring RegistryText(const RegistryValue& value) {
    // Works in whole characters, so a trailing odd byte is dropped: 7 bytes give 3 characters.
    std::wstring text(value.data.size() / sizeof(wchar_t), L'\0');
    if (!text.empty())
        std::memcpy(text.data(), value.data.data(), text.size() * sizeof(wchar_t));
    // Cuts at the first NUL, which removes the terminator. For a multi-string it also removes
    // every string after the first.
    const std::size_t nul = text.find(L'\0');
    if (nul != std::wstring::npos)
        text.resize(nul);
    return text;
}

std::optional<std::wstring> ReadRegistryString(HKEY root, std::wstring_view path, std::wstring_view name,
                                               RegistryView view) {
    const auto value = ReadRegistryValue(root, path, name, view);
    if (!value)
        return std::nullopt;
    if (value->type == REG_SZ || value->type == REG_EXPAND_SZ)
        return RegistryText(*value);
    // A REG_DWORD shorter than four bytes gives nullopt. A stored 0x2A comes back as L"42".
    if (value->type == REG_DWORD && value->data.size() >= sizeof(DWORD)) {
        DWORD number;
        std::memcpy(&number, value->data.data(), sizeof number);
        return std::to_wstring(number);
    }
    return std::nullopt;
}

std::optional<DWORD> ReadRegistryDword(HKEY root, std::wstring_view path, std::wstring_view name,
                                       RegistryView view) {
    const auto value = ReadRegistryValue(root, path, name, view);
    if (!value || value->type != REG_DWORD || value->data.size() < sizeof(DWORD))
        return std::nullopt;
    DWORD number;
    std::memcpy(&number, value->data.data(), sizeof number);
    return number;
}

bool WriteRegistryValue(HKEY root, std::wstring_view path, std::wstring_view name, RegistryView view,
                        const RegistryValue& value) {
    // The key is created when missing, so writing never fails just because the path is new.
    const UniqueHKey key = CreateRegistryKey(root, path, view, KEY_SET_VALUE);
    if (!key)
        return false;
    return RegSetValueExW(key.get(), std::wstring(name).c_str(), 0, value.type, value.data.data(),
                          static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
}

bool WriteRegistryString(HKEY root, std::wstring_view path, std::wstring_view name, RegistryView view,
                         std::wstring_view text, DWORD type) {
    RegistryValue value;
    value.type = type;
    // One extra character holds the terminator, which resize zero-fills: "abc" becomes 8 bytes.
    value.data.resize((text.size() + 1) * sizeof(wchar_t));
    std::memcpy(value.data.data(), text.data(), text.size() * sizeof(wchar_t));
    return WriteRegistryValue(root, path, name, view, value);
}

bool WriteRegistryDword(HKEY root, std::wstring_view path, std::wstring_view name, RegistryView view,
                        DWORD number) {
    RegistryValue value;
    value.type = REG_DWORD;
    value.data.resize(sizeof number);
    std::memcpy(value.data.data(), &number, sizeof number);
    return WriteRegistryValue(root, path, name, view, value);
}

bool DeleteRegistryValue(HKEY root, std::wstring_view path, std::wstring_view name, RegistryView view) {
    const UniqueHKey key = OpenRegistryKey(root, path, view, KEY_SET_VALUE);
    // False both when the key cannot be opened and when the value is absent.
    return key && RegDeleteValueW(key.get(), std::wstring(name).c_str()) == ERROR_SUCCESS;
}

bool DeleteRegistryTree(HKEY root, std::wstring_view path, RegistryView view) {
    const std::wstring full(path);
    // "Software\A\B" splits into parent "Software\A" and leaf "B". Without a backslash the parent
    // path is empty, which opens `root` itself.
    const std::size_t slash = full.find_last_of(L'\\');
    const std::wstring parentPath = slash == std::wstring::npos ? std::wstring() : full.substr(0, slash);
    const std::wstring leaf = slash == std::wstring::npos ? full : full.substr(slash + 1);
    const UniqueHKey parent = OpenRegistryKey(root, parentPath, view, KEY_READ | KEY_WRITE);
    if (!parent)
        return false;
    {
        // The inner scope closes the leaf's handle before the leaf itself is deleted below.
        const UniqueHKey key = OpenRegistryKey(parent.get(), leaf, view, KEY_READ | KEY_WRITE | DELETE);
        if (!key)
            return false;
        // Empties the key; the key itself goes below with the call that names the view.
        if (RegDeleteTreeW(key.get(), nullptr) != ERROR_SUCCESS)
            return false;
    }
    // Passing the view flag deletes the key from the same view it was opened and emptied in.
    return RegDeleteKeyExW(parent.get(), leaf.c_str(), ViewFlag(view), 0) == ERROR_SUCCESS;
}

} // namespace zev::platform
