/*
 * Puts the uninstaller and two further programs into the install list. The uninstaller comes
 * either from a test copy in the starting folder or from a packed resource, and is written to a
 * temporary copy. When the reserved first install entry exists, it is pointed at that copy so the
 * uninstaller is copied into the program folder. The setup program itself and an internet update
 * module found in the temporary folder are appended as plain entries.
 */
#include "engine/uninstaller_program.h"

#include <windows.h>

#include "core/text.h"
#include "engine/file_ops.h"
#include "log/install_log_lines.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "resources/resource_ids.h"
#include "run/command_line.h"

namespace zev {

namespace {

// Entries added here take the given paths and error mode 0; every other field keeps its default.
void AppendPlainEntry(Setup& setup, const std::wstring& source, const std::wstring& target) {
    InstallEntry entry;
    entry.source = source;
    entry.target = target;
    entry.errorMode = 0;
    setup.settings.InstallEntries.push_back(entry);
}

bool LargerThan100K(const std::wstring& path) {
    const auto size = FileSize(path);
    // Whole kilobytes must exceed 100: 102400 bytes gives 100 and fails, 103424 gives 101 and
    // passes; a missing file fails.
    return size && *size / 1024 > 100;
}

} // namespace

std::optional<std::string> CarriedUninstaller(Setup& setup) {
    auto unpacked = platform::PackedResourceBytes(RT_RCDATA, ZEV_RCDATA_UNINSTALLER);
    // No packed resource at all returns empty without a log line.
    if (!unpacked)
        return std::nullopt;
    // A damaged resource is logged with its reason and its empty bytes are returned, so the caller
    // writes nothing.
    if (!unpacked->bytes)
        Step(setup, L" - ERROR: The uninstall program inside setup.exe is damaged (" + unpacked->problem +
                        L"); it was not written");
    return std::move(unpacked->bytes);
}

void PrepareUninstallerEntry(Setup& setup) {
    // Every error here is passed over: without the program the entry copies nothing and says so.
    InstallState& install = setup.install;
    // The temporary copy's path is stored even if extraction later fails, and the first entry is
    // pointed at it regardless.
    install.UninstallerTempCopy = JoinPath(setup.folders.TempFolder, L"S-" + setup.settings.UninstallerName);
    const std::wstring testCopy = JoinPath(setup.run.InitCurrentDir, kTestUninstallerName);
    if (platform::FileExists(testCopy)) {
        Step(
            setup,
            L" - Uninstaller TEST mode - using ZEVUninstaller.exe in current path instead of extracting from "
            L"resource");
        // A stale copy is deleted and window messages are pumped before the new copy is written.
        if (platform::FileExists(install.UninstallerTempCopy)) {
            platform::DeleteFilePath(install.UninstallerTempCopy);
            platform::PumpWindowMessages();
        }
        CopyFileRaw(setup, testCopy, install.UninstallerTempCopy, false);
    } else {
        Step(setup, L" - Extract the uninstall program and temporarily place in user's temp folder");
        if (const auto bytes = CarriedUninstaller(setup)) {
            if (platform::FileExists(install.UninstallerTempCopy)) {
                platform::DeleteFilePath(install.UninstallerTempCopy);
                platform::PumpWindowMessages();
            }
            platform::WriteFileBytes(install.UninstallerTempCopy, *bytes);
        }
    }
    // Only the reserved first entry is redirected: its other fields are kept, while source and
    // target become the temporary copy and the uninstaller's name in the program folder.
    if (setup.settings.UninstallerEntryIndex == 1 && !setup.settings.InstallEntries.empty()) {
        InstallEntry entry = setup.settings.InstallEntries.front();
        entry.source = install.UninstallerTempCopy;
        entry.target = JoinPath(setup.folders.ProgramFolder, setup.settings.UninstallerName);
        install.InstalledUninstallerPath = entry.target;
        setup.settings.InstallEntries.Set(0, entry);
    }
}

void KeepSetupProgram(Setup& setup) {
    const std::wstring target = JoinPath(setup.folders.ProgramFolder, kKeptSetupName);
    // The first candidate over the size limit wins, checked in this order; Setup.exe in
    // SetupProgramFolder is tried only when none qualifies.
    for (const wchar_t* name : {L"Setup.exe", L"ZSet1.exe", L"ZSet2.exe", L"SetupProgram.exe"}) {
        const std::wstring candidate = JoinPath(setup.run.InitCurrentDir, name);
        if (LargerThan100K(candidate)) {
            AppendPlainEntry(setup, candidate, target);
            return;
        }
    }
    if (!setup.run.SetupProgramFolder.empty()) {
        const std::wstring candidate = JoinPath(setup.run.SetupProgramFolder, L"Setup.exe");
        if (LargerThan100K(candidate))
            AppendPlainEntry(setup, candidate, target);
    }
}

void AddInternetUpdater(Setup& setup) {
    const std::wstring module = JoinPath(setup.folders.TempFolder, L"ZEVIU.exe");
    // Skipped when the module is absent, the /PS switch is given, or INSTALLIU is off.
    if (!platform::FileExists(module) || HasSwitch(setup.run.CommandLine, L"/PS") ||
        !setup.settings.INSTALLIU)
        return;
    Step(setup, L" - Internet Update Module was detected and has been added to be installed");
    BlankLine(setup);
    AppendPlainEntry(setup, module, JoinPath(setup.folders.ProgramFolder, L"ZEVInternetUpdater.exe"));
}

} // namespace zev
