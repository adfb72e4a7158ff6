// The uninstall definition file: what the install changed, written for the uninstaller.
#include <windows.h>

#include "core/setup_error.h"
#include "core/text.h"
#include "engine/permission_pass_rules.h"
#include "engine/rights_pass_rules.h"
#include "platform/file_system.h"
#include "platform/new_file.h"
#include "system/install_phases.h"
#include "system/scheduled_task_passes.h"
#include "system/uninstall_file_text.h"

namespace zev {

namespace {

UninstallFileContent Content(const Setup& setup) {
    const Settings& s = setup.settings;
    const RunState& run = setup.run;
    const SystemInfo& system = setup.system;
    const InstallState& install = setup.install;
    UninstallFileContent c;
    c.name = s.NAME;
    c.version = s.VERSION;
    c.uninstallerName = s.UninstallerName;
    c.uninstallerPath = JoinPath(setup.folders.ProgramFolder, s.UninstallerName);

    c.packageType = run.PackageType;
    // An upgrade into the earlier version's own folder takes over the removal of that folder.
    c.oldRemovedSameFolder = run.InstallType == L"Patch" && run.PackageType != L"Patch" &&
                             EqualsNoCase(setup.folders.ProgramFolder, run.Old.OldFolder);
    c.removeProgramFolder = install.ProgramPathMade || c.oldRemovedSameFolder;
    c.adminRequired = system.InstallScope == 1 ||
                      (system.TreatedAsNonAdmin &&
                       setup.folders.StandardUserBaseFolder == setup.folders.ProgramFilesFolder);
    c.usedInstallMode = system.UsedInstallMode;
    c.installedUnderUser = system.ProcessUser;
    c.loggedOnUser = system.LoggedOnUser;
    if (s.INSTALLAS64BIT && system.Is64BitWindows)
        c.mode64 = s.PROCESSREGISTRYAS64BIT ? 1 : 2;

    c.language = run.LanguageBase;
    c.uninstDiag = s.UNINSTDIAG;
    c.overwriteFolderNumber = install.OverwriteFolderNumber;
    if (!install.SystemBackups.empty())
        c.systemBackupFolderNumber = install.SystemBackupFolderNumber;
    if (run.InstallType == L"Patch" && run.PackageType == L"Patch")
        c.addedAutorunUninstallTo = install.AddedAutorunUninstallTo;
    c.autoKeepExtraFiles = s.AUTOKEEPEXTRAFILES == 1;
    c.mainProgram = s.OPENPROGRAM;
    c.requiresElevatedAdmin = s.REQUIRESELEVATEDADMIN;
    c.uninstallShellRefresh = s.UNINSTALLSHELLREFRESH;
    c.noVirtualStoreProcess = s.NOVIRTUALSTOREPROCESS;
    c.openUrlUninstall = s.OPENURLUNINSTALL;
    // Rights, then scheduled tasks, then permissions: the uninstaller reads them in this order.
    c.miscellaneousRecords = RightsUninstallLines(s.RightsItems);
    const std::vector<std::wstring> tasks = TaskUninstallRecords(setup);
    c.miscellaneousRecords.insert(c.miscellaneousRecords.end(), tasks.begin(), tasks.end());
    const std::vector<std::wstring> permissions = PermissionUninstallLines(s.AclItems);
    c.miscellaneousRecords.insert(c.miscellaneousRecords.end(), permissions.begin(), permissions.end());

    c.installedFiles = &install.InstalledFiles;
    c.listUninstaller = run.PackageType != L"Patch" && !s.UninstallerName.empty();
    c.uninstallFileList = s.UninstallFiles;
    c.uninstallFileList.insert(c.uninstallFileList.end(), install.LinkFiles.begin(), install.LinkFiles.end());
    c.createdFolders = install.CreatedFolders;

    c.oldRegistry = install.OldRegistryStatements;
    c.registry = install.UninstallRegistryList;
    c.runPrograms = s.UninstallRunPrograms;
    c.programFolderParents = install.ProgramFolderParents;
    return c;
}

bool WriteNew(const std::wstring& path, const UninstallFileContent& c) {
    const platform::UniqueFile file = platform::CreateNewFile(path);
    return file && UninstallFileBytes(c, 64 * 1024, [&file](std::string_view bytes) {
               return platform::WriteAll(file, bytes);
           });
}

} // namespace

void WriteUninstallFile(Setup& setup) {
    const std::wstring& path = setup.install.UninstallDefinitionPath;
    // Without it nothing of this install could be undone later: the install fails and is rolled back.
    if (path.empty() || !WriteNew(path, Content(setup)))
        throw SetupError(75, L"The uninstall information file " + path + L" could not be written");
    // Hidden and read-only, so that it is neither deleted nor edited by accident; failing that it stays
    // visible.
    platform::SetAttributes(path, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
}

} // namespace zev
