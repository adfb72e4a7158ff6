#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zev::uninstall {

// How the uninstaller was started.
//   PATH            the uninstall definition file (quoted or not)
//   /AUTO           no questions and no messages (rollback of a failed install, upgrades, quiet uninstall)
//   /NS             upgrade removal: the new version takes over the folder, so the program folder and the
//                   backups of overwritten files stay (the new version decides about them), and overwritten
//                   files are not put back
//   /NR             the registry statements are not processed (the new version took them over)
//   /PROCREG:FOLDER register the components that FOLDER\ZEVregisf.dat lists with <YESREG>
//   /GETSETACL      write the permission tool into the temporary folder
//   /REMOVEAFTEREXIT:P,L "PROGRAM" "FOLDER"...
//                   the uninstaller's own copy in the temporary folder (the whole command line): wait for
//                   the process of the inherited handle P to end, then delete PROGRAM and the FOLDERs that
//                   are empty; the inherited handle L (0 for none) keeps the uninstall lock in being
//                   meanwhile
struct SelfRemovalRequest {
    std::uintptr_t process = 0;
    std::uintptr_t lock = 0;
    std::wstring program;
    std::vector<std::wstring> folders;
};

struct UninstallCommandLine {
    std::wstring definitionPath;
    bool automatic = false;
    bool upgradeRemoval = false;
    bool keepRegistry = false;
    std::wstring registerFolder;
    bool getSetAcl = false;
    std::optional<SelfRemovalRequest> selfRemoval;
};

UninstallCommandLine ParseUninstallCommandLine(std::wstring_view arguments);

// The arguments that start the copy for `request`; every path quoted.
std::wstring FormatSelfRemoval(const SelfRemovalRequest& request);

} // namespace zev::uninstall
