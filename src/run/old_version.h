#pragma once

#include <string>

namespace zev {

// The earlier installation a patch or an upgrade works on, as its uninstall registration names it.
// Everything is empty until one is found.
struct OldVersion {
    std::wstring OldFolder;              // folder of its uninstall definition file, no trailing "\"
    std::wstring OldUninstallFile;       // its uninstall definition file
    std::wstring OldUninstallerPath;     // the program of its uninstall command
    std::wstring OldVersionFound;        // the UPGRADETHIS or PATCHTHIS target that matched
    std::wstring ExternalUpgradeProgram; // the program after "<RUN>" on that UPGRADETHIS line
};

} // namespace zev
