#pragma once

#include <string>
#include <string_view>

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
struct UninstallCommandLine {
    std::wstring definitionPath;
    bool automatic = false;
    bool upgradeRemoval = false;
    bool keepRegistry = false;
    std::wstring registerFolder;
    bool getSetAcl = false;
};

UninstallCommandLine ParseUninstallCommandLine(std::wstring_view arguments);

} // namespace zev::uninstall
