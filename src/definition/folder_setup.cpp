#include "definition/folder_setup.h"

#include "core/text.h"
#include "definition/settings_pass.h"
#include "platform/shell_folders.h"
#include "system/registry_views.h"

namespace zev {

void ResolveStandardFolders(Setup& setup) {
    Folders& f = setup.folders;
    f.TempFolder.clear();
    f.WindowsFolder.clear();
    f.SystemFolder.clear();
    f.SysWow64Folder.clear();
    f.WorkFolder.clear();
    if (setup.system.Is64BitWindows)
        f.SysWow64Folder = platform::SystemWow64Folder();
    f.TempFolder = platform::SystemTempFolder();
    f.WindowsFolder = platform::SpecialFolderPath(0x24);
    f.SystemFolder = platform::SpecialFolderPath(0x25);
    if (Trim(f.WindowsFolder).empty() || Trim(f.SystemFolder).empty()) {
        f.WindowsFolder = platform::SystemWindowsFolder();
        f.SystemFolder = platform::SystemSystemFolder();
    }
    if (Trim(f.TempFolder).empty())
        f.TempFolder = L"C:\\WINDOWS\\TEMP";
    if (Trim(f.WindowsFolder).empty())
        f.WindowsFolder = L"C:\\WINDOWS";
    if (Trim(f.SystemFolder).empty())
        f.SystemFolder = L"C:\\WINDOWS\\SYSTEM";
    f.TempFolder = WithoutTrailingBackslash(f.TempFolder);
    f.WindowsFolder = WithoutTrailingBackslash(f.WindowsFolder);
    f.SystemFolder = WithoutTrailingBackslash(f.SystemFolder);
    f.SysWow64Folder = WithoutTrailingBackslash(f.SysWow64Folder);
    f.WorkFolder = Trim(f.TempFolder).empty() ? f.SystemFolder : f.TempFolder;
}

void PrepareSecondPass(Setup& setup) {
    const Settings kept = setup.settings;
    SelectRegistryView(setup);
    ReadSettingsPass(setup, SettingsPass::Second);
    setup.settings.ALLOWNONADMIN = kept.ALLOWNONADMIN;
    setup.settings.ADMINBYNONADMIN = kept.ADMINBYNONADMIN;
    setup.settings.TREATADMINASNONADMIN = kept.TREATADMINASNONADMIN;
}

void ComputeDefaultFolder(Setup& /*setup*/) {}

} // namespace zev
