/*
 * Does the same registry work as registry.cpp, but each call returns the system's LONG status so
 * callers can log why it failed. Opened keys come back through an out-parameter. Every open goes
 * through OpenKeyCode, which adds the view flag. ReadValueCode and ReadAllValuesCode share the
 * QueryValue size-and-fetch loop. ReadAllValuesCode first learns the longest value name, then
 * enumerates names by index and queries each one.
 */
#include "platform/registry_calls.h"

namespace zev::platform {

HKEY RootKey(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::CurrentUser:
        return HKEY_CURRENT_USER;
    case RegistryRoot::ClassesRoot:
        return HKEY_CLASSES_ROOT;
    case RegistryRoot::Users:
        return HKEY_USERS;
    // LocalMachine, and any value not listed above, fall through to HKEY_LOCAL_MACHINE.
    case RegistryRoot::LocalMachine:
        break;
    }
    return HKEY_LOCAL_MACHINE;
}

UniqueHKey OpenCurrentUserHive() {
    HKEY hive = nullptr;
    // kRegistryWriteAccess is asked for along with KEY_READ, so the hive handle can be used for
    // writes too. The failure code is not kept.
    if (RegOpenCurrentUser(KEY_READ | kRegistryWriteAccess, &hive) != ERROR_SUCCESS)
        return {};
    return UniqueHKey(hive);
}

long OpenKeyCode(HKEY root, std::wstring_view path, RegistryView view, REGSAM access, UniqueHKey& key) {
    HKEY opened = nullptr;
    const LONG status = RegOpenKeyExW(root, std::wstring(path).c_str(), 0, access | ViewFlag(view), &opened);
    // The caller's handle is reset only on success; on failure it keeps whatever it held.
    if (status == ERROR_SUCCESS)
        key.reset(opened);
    return status;
}

long CreateKeyCode(HKEY root, std::wstring_view path, RegistryView view) {
    HKEY created = nullptr;
    const LONG status = RegCreateKeyExW(root, std::wstring(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        kRegistryWriteAccess | ViewFlag(view), nullptr, &created, nullptr);
    if (status == ERROR_SUCCESS)
        RegCloseKey(created);
    return status;
}

namespace {

long QueryValue(HKEY key, const std::wstring& name, RegistryValue& value) {
    DWORD size = 0;
    LONG status = RegQueryValueExW(key, name.c_str(), nullptr, &value.type, nullptr, &size);
    // The first call only measures. The loop retries while the value outgrows the buffer, and any
    // other code ends it and is returned as is.
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        value.data.resize(size);
        status = RegQueryValueExW(key, name.c_str(), nullptr, &value.type, value.data.data(), &size);
        if (status == ERROR_SUCCESS) {
            // Trims to the bytes actually written.
            value.data.resize(size);
            return status;
        }
    }
    return status;
}

} // namespace

long ReadValueCode(HKEY root, std::wstring_view path, std::wstring_view name, RegistryView view,
                   RegistryValue& value) {
    UniqueHKey key;
    if (const long status = OpenKeyCode(root, path, view, KEY_READ, key); status != ERROR_SUCCESS)
        return status;
    return QueryValue(key.get(), std::wstring(name), value);
}

long WriteValueCode(HKEY root, std::wstring_view path, std::wstring_view name, RegistryView view,
                    const RegistryValue& value) {
    UniqueHKey key;
    // The key is opened, not created, so a missing key returns the open's failure code.
    if (const long status = OpenKeyCode(root, path, view, kRegistryWriteAccess, key); status != ERROR_SUCCESS)
        return status;
    return RegSetValueExW(key.get(), std::wstring(name).c_str(), 0, value.type, value.data.data(),
                          static_cast<DWORD>(value.data.size()));
}

long DeleteValueCode(HKEY root, std::wstring_view path, std::wstring_view name, RegistryView view) {
    UniqueHKey key;
    if (const long status = OpenKeyCode(root, path, view, kRegistryWriteAccess, key); status != ERROR_SUCCESS)
        return status;
    return RegDeleteValueW(key.get(), std::wstring(name).c_str());
}

long DeleteSubKeyCode(HKEY root, std::wstring_view parent, std::wstring_view name, RegistryView view) {
    UniqueHKey key;
    if (const long status = OpenKeyCode(root, parent, view, kRegistryWriteAccess, key);
        status != ERROR_SUCCESS)
        return status;
    // The view flag makes the sub-key be deleted from the same view its parent was opened in.
    return RegDeleteKeyExW(key.get(), std::wstring(name).c_str(), ViewFlag(view), 0);
}

long ReadAllValuesCode(HKEY root, std::wstring_view path, RegistryView view,
                       std::vector<std::pair<std::wstring, RegistryValue>>& values) {
    UniqueHKey key;
    if (const long status = OpenKeyCode(root, path, view, KEY_READ, key); status != ERROR_SUCCESS)
        return status;
    // The longest value name, in characters without its terminator; hence the +1 below.
    DWORD longestName = 0;
    if (const LONG status = RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, &longestName, nullptr, nullptr, nullptr);
        status != ERROR_SUCCESS)
        return status;
    for (DWORD index = 0;; ++index) {
        std::wstring name(longestName + 1, L'\0');
        DWORD length = longestName + 1;
        const LONG status =
            RegEnumValueW(key.get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        // Reaching the end of the list counts as success. On any failure midway, the values
        // already appended stay in `values`.
        if (status == ERROR_NO_MORE_ITEMS)
            return ERROR_SUCCESS;
        if (status != ERROR_SUCCESS)
            return status;
        // On return `length` holds the name's characters without the NUL.
        name.resize(length);
        RegistryValue value;
        // One value that cannot be read stops the whole listing with its code.
        if (const long read = QueryValue(key.get(), name, value); read != ERROR_SUCCESS)
            return read;
        values.emplace_back(std::move(name), std::move(value));
    }
}

} // namespace zev::platform
