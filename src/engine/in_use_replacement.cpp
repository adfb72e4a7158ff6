/*
 * Hands locked files over to the next Windows restart and takes those hand-overs back after a
 * failed install. ScheduleInUseReplacement copies the new file to a temporary file in the program
 * folder and asks for the move. It records the temporary file and target in RestartMoveSources and
 * RestartTargets. For a component it also adds a line to the registration list and writes the
 * run-once command once. CancelInUseReplacements reads that shared state to remove the run-once
 * value, withdraw the moves and delete the temporary files.
 */
#include "engine/in_use_replacement.h"

#include <algorithm>

#include "core/codepage.h"
#include "core/text.h"
#include "engine/file_ops.h"
#include "engine/restart_replacement_rules.h"
#include "engine/uninstaller_program.h"
#include "log/install_log_lines.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/restart_moves.h"
#include "system/registry_access.h"

namespace zev {

namespace {

constexpr wchar_t kRegistrationList[] = L"ZEVregisf.dat";
constexpr wchar_t kExtraProgram[] = L"ZEVExtraProc.exe";
constexpr wchar_t kRunOnceKey[] = L"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUNONCE";
constexpr wchar_t kRunOnceValue[] = L"ZEVRegMod";

void AppendRegistrationLine(Setup& setup, const InUseFile& file) {
    Step(setup, L" - Write ZEVregisf.dat to program path");
    Step(setup, file.is64 ? L" - Write to ZEVregisf.dat as 64-bit" : L" - Write to ZEVregisf.dat as 32-bit");
    const std::wstring path = JoinPath(setup.folders.ProgramFolder, kRegistrationList);
    // A missing list starts as empty text. A last line without CRLF gets one, so the new line does
    // not join it.
    std::wstring text = TextFromFileBytes(platform::ReadFileBytes(path).value_or(std::string()));
    if (!text.empty() && !EndsWith(text, L"\r\n"))
        text += L"\r\n";
    text += RegistrationListLine(file.target, file.is64, file.noRegister) + L"\r\n";
    // A failed write is only logged; the hand-over still counts as done.
    if (!platform::WriteFileBytes(path, TextFileBytes(text)))
        Step(setup, L" - ERROR: " + path + L" could not be written");
}

// The program that registers the listed components after the restart: the installed uninstaller, or a
// copy of it made for this purpose. Written once per run.
void WriteRunOnceCommand(Setup& setup) {
    InstallState& install = setup.install;
    // One run-once value serves every component of the run. CancelInUseReplacements clears this
    // flag when it removes the value.
    if (install.RestartRegistrationWritten)
        return;
    const std::wstring folder = setup.folders.ProgramFolder;
    std::wstring program;
    // With an uninstaller name, the command points at that program in the program folder.
    // Otherwise the carried uninstaller bytes are written there as the extra program. If that
    // fails, it is logged and the value is still written.
    if (!setup.settings.UninstallerName.empty()) {
        Step(setup,
             L" - Write RunOnce key to uninstaller prog which will just process the registering of sys "
             L"files after restart");
        program = JoinPath(folder, setup.settings.UninstallerName);
    } else {
        program = JoinPath(folder, kExtraProgram);
        const auto bytes = CarriedUninstaller(setup);
        if (!bytes || !platform::WriteFileBytes(program, *bytes))
            Step(setup, L" - ERROR: " + program + L" could not be written");
        Step(setup, L" - Write RunOnce key to uninstaller prog (in prog folder) which will just process the "
                    L"registering of sys files after restart");
    }
    const std::wstring command = RestartRegistrationCommand(program, folder);
    // The run-once list is read from the system's own view, whatever the program's bitness.
    const RegistryView view = RegistryView::View64;
    long result = SetupRegCreateKey(setup, RegistryRoot::CurrentUser, kRunOnceKey, view);
    if (result == 0)
        result = SetupRegWrite(setup, RegistryRoot::CurrentUser, kRunOnceKey, kRunOnceValue, view,
                               StringValue(regtype::String, command));
    if (result != 0)
        Step(setup, L" - ERROR: The RunOnce value could not be written: " +
                        platform::SystemErrorText(static_cast<unsigned long>(result)));
    install.RestartRegistrationWritten = true;
}

} // namespace

unsigned long ReplaceAtRestart(const Setup& setup, const std::wstring& existing,
                               const std::wstring& newName) {
    // PlatformId 2 is the NT platform id; that family takes moves through MoveAtRestart.
    if (setup.system.PlatformId == 2)
        return platform::MoveAtRestart(existing, newName);
    // The Windows 95 family renames at its next start from WinInit.ini, by short names.
    const std::wstring winInit = JoinPath(setup.folders.WindowsFolder, L"WinInit.ini");
    const auto bytes = platform::ReadFileBytes(winInit);
    // An empty newName becomes a delete request, with no short name for the target. A missing
    // WinInit.ini is passed on as no text.
    const auto text =
        WinInitWithRename(bytes ? std::optional<std::wstring>(AnsiToWide(*bytes)) : std::nullopt,
                          platform::ShortPathOf(existing),
                          newName.empty() ? L"" : platform::ShortPathOf(newName), newName.empty());
    if (!text)
        return ERROR_FILE_NOT_FOUND;
    // The file is written back in the ANSI code page; the result is 0 or the last system error.
    return platform::WriteFileBytes(winInit, WideToAnsi(*text)) ? 0 : platform::LastErrorNumber();
}

bool ScheduleInUseReplacement(Setup& setup, int n, const InUseFile& file,
                              const std::function<bool()>& beforeReplacement) {
    const std::wstring tempName = InUseTempName(n);
    Step(setup, L" - File is IN USE!");
    Step(setup, L" - Will overwrite on Reboot");
    Step(setup, L" - Reboot mode will be set");
    Step(setup, L" - Writing temp file to program path as: " + tempName);
    const std::wstring temp = JoinPath(setup.folders.ProgramFolder, tempName);
    // The temporary copy must be complete, meaning the same size as the source. A partial copy is
    // deleted and nothing is requested.
    if (!CopyFileRaw(setup, file.source, temp, true).Complete()) {
        Step(setup, L" - ERROR: The temporary file could not be written, so the file cannot be replaced");
        platform::DeleteFilePath(temp);
        return false;
    }
    // A false answer deletes the temporary copy before any move is asked for, so nothing is left
    // waiting for the restart.
    if (beforeReplacement && !beforeReplacement()) {
        platform::DeleteFilePath(temp);
        return false;
    }
    Step(setup, L" - Now processing to set file for reboot replace");
    if (const unsigned long error = ReplaceAtRestart(setup, temp, file.target); error != 0) {
        Step(setup, L" - ERROR: Windows did not accept the replacement at restart: " +
                        platform::SystemErrorText(error));
        platform::DeleteFilePath(temp);
        // An original already set to move away at the restart stays where it is.
        if (beforeReplacement)
            platform::CancelMovesAtRestart({file.target});
        return false;
    }
    // The two lists grow together; CancelInUseReplacements reads both.
    setup.install.RestartMoveSources.push_back(temp);
    setup.install.RestartTargets.push_back(file.target);
    platform::PumpWindowMessages();
    // Sets the run to restart mode before the component steps, so a registration failure cannot
    // clear it.
    setup.settings.REBOOT = 1;
    if (!file.isComponent)
        return true;
    AppendRegistrationLine(setup, file);
    WriteRunOnceCommand(setup);
    return true;
}

void CancelInUseReplacements(Setup& setup) {
    InstallState& install = setup.install;
    if (install.RestartRegistrationWritten) {
        // The run-once value is removed first so the restart registers nothing for an install that
        // was undone.
        SetupRegDeleteValue(setup, RegistryRoot::CurrentUser, kRunOnceKey, kRunOnceValue,
                            RegistryView::View64);
        install.RestartRegistrationWritten = false;
    }
    if (install.RestartMoveSources.empty())
        return;
    platform::CancelMovesAtRestart(install.RestartMoveSources);
    // The originals stay: they are not this run's to remove.
    install.InstalledFiles.EraseIf([&](const std::wstring& installed) {
        return std::any_of(install.RestartTargets.begin(), install.RestartTargets.end(),
                           [&](const std::wstring& target) { return EqualsNoCase(installed, target); });
    });
    install.RestartTargets.clear();
    for (const std::wstring& source : install.RestartMoveSources) {
        // Only program-folder files whose names start with "zevprocren" are deleted. Any other
        // listed source is only withdrawn from the restart.
        if (EqualsNoCase(platform::FolderOf(source), setup.folders.ProgramFolder) &&
            StartsWithNoCase(platform::NameOf(source), L"zevprocren"))
            platform::DeleteFilePath(source);
    }
    install.RestartMoveSources.clear();
}

} // namespace zev
