/*
 * Answers Alt+F12 and Alt+F11, each with an information box and a change to setup. F12 keeps the
 * installation log and opens it at the end. F11 chooses, by Windows version, whether a restore
 * point is forced before the install.
 */
#include "ui/alt_keys.h"

namespace zev::ui {

void AnswerAltKey(Setup& setup, HWND owner, WPARAM key) {
    const SystemInfo& system = setup.system;
    if (key == VK_F12) {
        const std::wstring text =
            L"The installation log file will not be deleted and will be opened when the installer closes. It "
            L"will be named 'Install Log-" +
            setup.settings.NAME +
            L".txt'. It typically will be found either in the folder where Setup.exe is located or in your "
            L"temp folder. Your temp folder is '" +
            setup.folders.TempFolder +
            L"'. Rarely it could be located in the folder you choose to install to.";
        MessageBoxW(owner, text.c_str(), L"Information", MB_OK | MB_ICONINFORMATION);
        // These two flags keep the log and show it when the run ends.
        setup.settings.KEEPLOGFILE = true;
        setup.run.ShowLogAtEnd = true;
        return;
    }
    if (key != VK_F11)
        return;
    // Windows 8 is version 6.2 or later. For example, 10.0 takes the first branch and 6.1 the
    // second.
    const bool windows8 = system.OsMajor > 6 || (system.OsMajor == 6 && system.OsMinor >= 2);
    const bool windows2000 = system.OsMajor == 5 && system.OsMinor == 0;
    if (windows8) {
        MessageBoxW(
            owner,
            L"An attempt will be made to create a System Restore point prior to install, but note that "
            L"it may not be created if one was previously created within the last 24 hours. This is 'by "
            L"design' functionality of Windows 8 and greater OS's.",
            L"Information", MB_OK | MB_ICONINFORMATION);
        setup.install.ForceRestorePoint = true;
    } else if (system.OsMajor > 4 && !windows2000) {
        MessageBoxW(owner, L"An attempt will be made to create a System Restore point prior to install.",
                    L"Information", MB_OK | MB_ICONINFORMATION);
        setup.install.ForceRestorePoint = true;
    } else {
        MessageBoxW(owner, L"Your version of Windows does not support System Restore.", L"Information",
                    MB_OK | MB_ICONINFORMATION);
        // Where restore points are unsupported, they are also turned off in the definition.
        setup.install.ForceRestorePoint = false;
        setup.settings.NOSYSTEMRESTORE = true;
    }
}

} // namespace zev::ui
