// The name of this install's uninstall definition file: the first of "ZEVun.dat", "ZEVun1.dat", ...
// that does not exist in the program folder.
#include "core/text.h"
#include "platform/file_system.h"
#include "system/install_phases.h"
#include "system/uninstall_file_text.h"

namespace zev {

void DetermineUninstallFilePath(Setup& setup) {
    InstallState& install = setup.install;
    // Existence is told by the attributes, so a file that cannot be opened still counts; the search never
    // settles on an existing file.
    for (int number = 0;; ++number) {
        const std::wstring candidate = JoinPath(setup.folders.ProgramFolder, UninstallFileName(number));
        if (!platform::FileAttributes(candidate)) {
            install.UninstallDefinitionPath = candidate;
            install.UninstallDefinitionNumber = number;
            return;
        }
    }
}

} // namespace zev
