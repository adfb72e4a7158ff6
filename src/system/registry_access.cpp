/*
 * Wraps each registry call of the install in a per-call root handle that picks the root and, for
 * HKEY_CURRENT_USER, acts as the logged-on user during the call. Every function builds a
 * RootHandle and forwards to the platform call with the caller's key and view. It converts values
 * between StoredValue and the platform's type and returns the platform's status code. The handle's
 * members end the impersonation and close the user hive when the function returns.
 */
#include "system/registry_access.h"

#include "platform/registry_calls.h"
#include "system/impersonation_log.h"

namespace zev {

namespace {

// The root handle of one call. For an administrator who installs for a standard user, HKEY_CURRENT_USER is
// the logged-on user's own hive, opened while acting as that user.
class RootHandle {
public:
    // Other roots use the predefined key with no impersonation. For the current user,
    // impersonation starts with log_ to log its steps. The user's hive is opened only while
    // actually impersonating, and if opening fails the predefined key stays in use.
    RootHandle(Setup& setup, RegistryRoot root) : key_(platform::RootKey(root)), log_(setup) {
        if (root != RegistryRoot::CurrentUser)
            return;
        impersonation_.emplace(setup, &log_);
        if (setup.user.Impersonating) {
            hive_ = platform::OpenCurrentUserHive();
            if (hive_)
                key_ = hive_.get();
        }
    }
    HKEY get() const { return key_; }

private:
    // Members are destroyed in reverse order of declaration, so hive_ is closed first, then the
    // impersonation ends, and log_, which the impersonation was given, goes last.
    HKEY key_;
    InstallStepLog log_;
    std::optional<UserImpersonation> impersonation_;
    platform::UniqueHKey hive_; // closed before the impersonation ends
};

// Moves the data out of the platform value; ToPlatform copies instead, because the caller keeps
// its value.
StoredValue ToStored(platform::RegistryValue value) {
    return StoredValue{value.type, std::move(value.data)};
}

platform::RegistryValue ToPlatform(const StoredValue& value) {
    return platform::RegistryValue{value.type, value.data};
}

} // namespace

bool SetupRegKeyExists(Setup& setup, RegistryRoot root, std::wstring_view key, RegistryView view) {
    const RootHandle handle(setup, root);
    platform::UniqueHKey opened;
    // Any failure to open the key for reading, access denial included, reads as absent.
    return platform::OpenKeyCode(handle.get(), key, view, KEY_READ, opened) == ERROR_SUCCESS;
}

long SetupRegRead(Setup& setup, RegistryRoot root, std::wstring_view key, std::wstring_view name,
                  RegistryView view, std::optional<StoredValue>& value) {
    const RootHandle handle(setup, root);
    platform::RegistryValue read;
    const long status = platform::ReadValueCode(handle.get(), key, name, view, read);
    if (status == ERROR_SUCCESS)
        value = ToStored(std::move(read));
    else
        value.reset();
    return status;
}

long SetupRegCreateKey(Setup& setup, RegistryRoot root, std::wstring_view key, RegistryView view) {
    const RootHandle handle(setup, root);
    return platform::CreateKeyCode(handle.get(), key, view);
}

long SetupRegWrite(Setup& setup, RegistryRoot root, std::wstring_view key, std::wstring_view name,
                   RegistryView view, const StoredValue& value) {
    const RootHandle handle(setup, root);
    return platform::WriteValueCode(handle.get(), key, name, view, ToPlatform(value));
}

long SetupRegDeleteKey(Setup& setup, RegistryRoot root, std::wstring_view parent, std::wstring_view name,
                       RegistryView view) {
    const RootHandle handle(setup, root);
    return platform::DeleteSubKeyCode(handle.get(), parent, name, view);
}

long SetupRegDeleteValue(Setup& setup, RegistryRoot root, std::wstring_view key, std::wstring_view name,
                         RegistryView view) {
    const RootHandle handle(setup, root);
    return platform::DeleteValueCode(handle.get(), key, name, view);
}

long SetupRegValues(Setup& setup, RegistryRoot root, std::wstring_view key, RegistryView view,
                    std::vector<std::pair<std::wstring, StoredValue>>& values) {
    const RootHandle handle(setup, root);
    std::vector<std::pair<std::wstring, platform::RegistryValue>> read;
    // Whatever the platform call returned is appended even when the status is an error, and
    // entries already in `values` are kept.
    const long status = platform::ReadAllValuesCode(handle.get(), key, view, read);
    for (auto& [name, value] : read)
        values.emplace_back(std::move(name), ToStored(std::move(value)));
    return status;
}

} // namespace zev
