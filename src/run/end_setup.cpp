#include "run/end_setup.h"

#include <windows.h>

#include "core/codepage.h"
#include "core/setup_error.h"
#include "core/text.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/shell_folders.h"
#include "run/background_audio.h"
#include "run/command_line.h"
#include "run/install_log_file.h"

namespace zev {

namespace {

std::wstring TempFolderOf(const Setup& setup) {
    return setup.folders.TempFolder.empty() ? platform::SystemTempFolder() : setup.folders.TempFolder;
}

} // namespace

void WriteReturnError(Setup& setup, const std::wstring& text) {
    // ANSI text for the caller, UTF-8 with its mark when a name in it does not fit; failures are ignored,
    // the exit code still tells.
    platform::WriteFileBytes(JoinPath(TempFolderOf(setup), kReturnErrorFileName),
                             TextFileBytes(text + L"\r\n"));
}

void DeleteStaleReturnError(Setup& setup) {
    platform::DeleteFilePath(JoinPath(TempFolderOf(setup), kReturnErrorFileName));
}

void EndSetup(Setup& setup) {
    StopAudioIfPlaying(setup);
    const std::wstring temp = TempFolderOf(setup);
    for (const wchar_t* name : {L"ZEVTICA5.GIF", L"ZEVAnimSupport.exe", L"ZEVIU.EXE", L"ZEVTEMP.GIF",
                                L"ZEV-SetACL.exe", L"zeviuinterproc.dat"})
        platform::DeleteFilePath(JoinPath(temp, name));
    if (!setup.settings.UninstallerName.empty())
        platform::DeleteFilePath(JoinPath(temp, L"S-" + setup.settings.UninstallerName));
    if (!Trim(setup.folders.LoggedOnUserTempFolder).empty())
        platform::DeleteFilePath(JoinPath(setup.folders.LoggedOnUserTempFolder, L"ZEV-SetACL.exe"));

    setup.user.UserToken.reset();

    // An open log keeps what it holds.
    if (setup.log.file) {
        try {
            FlushInstallLog(setup);
        } catch (const SetupError&) {
            // Nothing more can be done for it at the end.
        }
        setup.log.file.reset();
    }

    if ((HasSwitch(setup.run.CommandLine, L"/SHOWLOG") || setup.run.ShowLogAtEnd) &&
        !setup.log.InstallLogPath.empty()) {
        const std::wstring windows = setup.folders.WindowsFolder.empty() ? platform::SystemWindowsFolder()
                                                                         : setup.folders.WindowsFolder;
        platform::StartDetached(JoinPath(windows, L"notepad.exe"),
                                platform::QuotedPath(setup.log.InstallLogPath));
    }
    ExitProcess(static_cast<UINT>(setup.run.SetupExitCode));
}

} // namespace zev
