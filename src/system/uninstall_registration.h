#pragma once

#include <optional>
#include <string>

#include "core/registry_root.h"
#include "run/setup.h"
#include "system/uninstall_registration_text.h"

namespace zev {

// The root of the registration: HKEY_LOCAL_MACHINE for a machine-wide install, HKEY_CURRENT_USER for an
// install for the current user only.
RegistryRoot UninstallRegistrationRoot(const Setup& setup);

// An earlier install's registration of `name` (name and version) under `root`, read in the install's
// view: its uninstaller, its uninstall definition file and that file's folder. Empty when the key, its
// UninstallString or the ".EXE" in it is missing.
std::optional<RegisteredUninstall> ReadUninstallRegistration(Setup& setup, const std::wstring& name,
                                                             RegistryRoot root);

} // namespace zev
