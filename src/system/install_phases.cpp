#include "system/install_phases.h"

namespace zev {

// Shortcuts, registry statements and the uninstall information arrive with their own modules; until
// then a package that names none of them installs exactly as before.
void ProcessLinks(Setup& /*setup*/) {}
void ProcessRegistry(Setup& /*setup*/) {}
void DetermineUninstallFilePath(Setup& /*setup*/) {}
void RegisterForUninstall(Setup& /*setup*/) {}
void WriteUninstallFile(Setup& /*setup*/) {}

} // namespace zev
