/*
 * Wraps the platform calls for registering components and counting shared DLLs, choosing the path
 * by bitness. A 64-bit component goes through the registration program in the system folder, and
 * any other is called in process. The shared-DLL count first switches the registry view.
 */
#include "engine/registration.h"

#include "engine/file_ops.h"
#include "platform/components.h"
#include "run/registry_views.h"

namespace zev {

bool RegisterFile(Setup& setup, const std::wstring& path, bool is64) {
    if (is64)
        return platform::RunRegistrationProgram(setup.folders.SystemFolder, path, false);
    return platform::CallRegistrationEntry(path, false);
}

bool UnregisterFile(Setup& setup, const std::wstring& path, bool is64) {
    if (is64)
        return platform::RunRegistrationProgram(setup.folders.SystemFolder, path, true);
    return platform::CallRegistrationEntry(path, true);
}

int UpdateSharedDllCount(Setup& setup, const std::wstring& path, bool is64, int mode, bool existed) {
    // The view chosen for the count stays selected afterwards, as later registry work expects.
    if (is64)
        RegistryView64(setup);
    else
        RegistryView32(setup);
    return platform::UpdateSharedDllCount(path, setup.run.CurrentRegistryView, mode, existed);
}

int CompareFileSizes(const std::wstring& first, const std::wstring& second) {
    const auto a = FileSize(first);
    const auto b = FileSize(second);
    // If either file is missing or its size cannot be read, the result is -1 before any
    // comparison, so callers cannot mistake it for a size mismatch.
    if (!a || !b)
        return -1;
    return *a == *b ? 1 : 0;
}

} // namespace zev
