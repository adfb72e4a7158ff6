#include "self_removal.h"

#include <windows.h>

#include "core/codepage.h"
#include "core/text.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/shell_folders.h"

namespace zev::uninstall {

bool RemoveAfterExit(const std::wstring& program, const std::vector<std::wstring>& folders) {
    const std::wstring script =
        JoinPath(platform::SystemTempFolder(), L"zevun-remove-" + std::to_wstring(GetCurrentProcessId()) + L".cmd");
    // The program cannot be deleted while it runs: the script tries until it has ended (bounded, so that
    // a program held open by someone else does not keep the script busy).
    // The script works from the temporary folder: a folder that is some process's current folder
    // cannot be removed.
    std::wstring text = L"@echo off\r\ncd /d \"" + platform::SystemTempFolder() + L"\"\r\nset n=0\r\n:retry\r\n";
    text += L"del /f /q \"" + program + L"\" >nul 2>&1\r\n";
    text += L"if not exist \"" + program + L"\" goto removed\r\nset /a n=n+1\r\nif %n% lss 20000 goto retry\r\n";
    text += L":removed\r\n";
    for (const std::wstring& folder : folders)
        text += L"rmdir \"" + folder + L"\" >nul 2>&1\r\n";
    text += L"del /f /q \"%~f0\" >nul 2>&1\r\n";
    if (!platform::WriteFileBytes(script, WideToAnsi(text)))
        return false;
    const std::wstring cmd = JoinPath(platform::SystemSystemFolder(), L"cmd.exe");
    return platform::StartDetached(cmd, L"/d /c \"" + script + L"\"", SW_HIDE);
}

} // namespace zev::uninstall
