// Upgrades and patches under Wine: version 2 over version 1 through version 1's own uninstaller with the
// user's files carried across, the same version twice, a carried file that cannot be saved, and a patch
// applied to an installed program and removed with it.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include "core/text.h"
#include "harness/environment.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/machine_snapshot.h"
#include "harness/package.h"
#include "harness/registry_keys.h"
#include "harness/shell_link_reader.h"
#include "harness/ui_driver.h"
#include "harness/waits.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"

namespace zev::test {
namespace {

// Names and folders for one upgrade scenario. Both version folders lie below root, so one
// RemoveTree or one snapshot of root covers everything the scenario writes to disk.
struct Versions {
    std::wstring name;
    std::wstring root;      // everything on disk lies below it
    std::wstring oldFolder; // version 1
    std::wstring newFolder; // version 2
};

// Resets the machine for a scenario before anything is installed: the root tree is deleted and
// recreated, both registrations are forgotten, and the log is removed. Leftovers from an earlier
// run therefore cannot satisfy a registration or log check. For example, "ZEV Upgrade Carry" gives
// the root C:\zev-e2e\ZEV Upgrade Carry and forgets "ZEV Upgrade Carry 1.0" and "ZEV Upgrade Carry
// 2.0".
Versions MakeVersions(const std::wstring& name) {
    // The two version folders start empty here because they are joined from v.root, which only
    // exists once the struct is built.
    Versions v{name, L"C:\\zev-e2e\\" + name, L"", L""};
    v.oldFolder = JoinPath(v.root, L"Old Version");
    v.newFolder = JoinPath(v.root, L"New Version");
    RemoveTree(v.root);
    MakeFolders(v.root);
    // The leading space in each literal joins name and version the way registration keys are
    // named, which is the same form Registered and UninstallCommand are given.
    for (const wchar_t* version : {L" 1.0", L" 2.0"})
        ForgetInstalledVersion(name + version);
    // Removing the log first means Steps reads lines from this scenario's runs, not from an
    // earlier session's.
    platform::DeleteFilePath(LogPath(name));
    return v;
}

// Version 1 installs a program and its settings file; version 2 upgrades version 1 and carries the
// settings file the user may have changed.
void WriteVersion(const TestPackage& package, const Versions& v, int version,
                  const std::vector<std::wstring>& more = {}, const std::vector<std::wstring>& info = {},
                  const std::wstring& guiType = L"CLASSIC") {
    package.CopySetup();
    package.WriteFile(L"app.exe", version == 1 ? "program version 1" : "program version 2");
    package.WriteFile(L"settings.ini", version == 1 ? "[defaults 1]" : "[defaults 2]");
    // The definition is assembled section by section. Any info lines land inside PROGRAMINFO after
    // NAME, VERSION and the upgrade lines. Any extra lines land inside MISCELLANEOUS after
    // KEEPLOGFILE.
    std::vector<std::wstring> lines = {L"<PROGRAMINFO>", L"NAME:" + v.name,
                                       version == 1 ? L"VERSION:1.0" : L"VERSION:2.0"};
    // Only version 2 names what it upgrades. "<name> 1.0" must match the registration that version
    // 1 wrote, which is the key Registered checks.
    if (version == 2)
        lines.insert(lines.end(), {L"TYPE:APPWITHUPGRADE", L"UPGRADETHIS:" + v.name + L" 1.0"});
    // Tests pass UPGRADELEAVEOLD and UPGRADEFOLDERMODE here, so these settings sit in PROGRAMINFO
    // next to TYPE and UPGRADETHIS.
    lines.insert(lines.end(), info.begin(), info.end());
    lines.insert(lines.end(), {L"</PROGRAMINFO>", L"<GUI>", L"GUITYPE:" + guiType, L"</GUI>",
                               L"<MISCELLANEOUS>", L"KEEPLOGFILE:1"});
    lines.insert(lines.end(), more.begin(), more.end());
    lines.insert(lines.end(), {L"</MISCELLANEOUS>", L"<INSTALL>", L"app.exe<TO><PROGRAMFOLDER>",
                               L"settings.ini<TO><PROGRAMFOLDER>", L"</INSTALL>"});
    // settings.ini is listed as the file to carry from the old folder to the new one. The tests
    // prove it was carried by writing user text into the old copy, text that neither "[defaults
    // 1]" nor "[defaults 2]" contains.
    if (version == 2)
        lines.insert(lines.end(), {L"<UPGRADEFILES>", L"settings.ini<TO>settings.ini", L"</UPGRADEFILES>"});
    package.WriteDefinition(lines);
}

// The folder is quoted because every root here contains spaces. more is appended verbatim, so it
// must start with a space. For example, L" /clear" gives /SILENT /D="C:\zev-e2e\ZEV Upgrade
// Twice\New Version" /clear.
std::wstring InstallTo(const std::wstring& folder, const std::wstring& more = L"") {
    return L"/SILENT /D=\"" + folder + L"\"" + more;
}

// Version 1 installed silently into its folder from a package of its own; false when that run failed.
bool InstallVersionOne(const Versions& v, const std::wstring& packageFolder) {
    // Each caller gives version 1 its own package folder, so version 2's package, written later,
    // leaves version 1's definition untouched.
    TestPackage first(packageFolder);
    WriteVersion(first, v, 1);
    const RunResult one = first.Run(InstallTo(v.oldFolder));
    // A run that did not finish counts as a failure whatever exitCode holds.
    return one.finished && one.exitCode == 0;
}

// Registrations are looked up under the 32-bit registry view. The key name is the program name, a
// space and the version, for example "ZEV Patched Fix 1.1".
bool Registered(const std::wstring& nameAndVersion) {
    return platform::RegistryKeyExists(HKEY_LOCAL_MACHINE, kUninstallKeys + nameAndVersion,
                                       RegistryView::View32);
}

// Returns the step texts of the program's log in order, as InOrder and Contains expect them.
std::vector<std::wstring> Steps(const std::wstring& name) {
    return StepTexts(LogLines(LogPath(name)));
}

TEST(Upgrade, VersionTwoReplacesVersionOneAndKeepsTheUsersSettings) {
    const Versions v = MakeVersions(L"ZEV Upgrade Carry");
    const std::vector<std::wstring> folders = {v.root};
    // The snapshot is taken before version 1 is installed, so the final comparison covers the
    // install, the upgrade and the uninstall together.
    const MachineSnapshot before = TakeSnapshot(folders, SoftwareKeys());

    ASSERT_TRUE(InstallVersionOne(v, L"upgrade-carry-1"));
    ASSERT_TRUE(Registered(v.name + L" 1.0"));
    const std::wstring oldSettings = JoinPath(v.oldFolder, L"settings.ini");
    // This text differs from both default settings files. Finding it in version 2's folder is what
    // shows the file was carried rather than freshly installed.
    ASSERT_TRUE(platform::WriteFileBytes(oldSettings, "[mine] colour=green"));

    TestPackage second(L"upgrade-carry-2");
    WriteVersion(second, v, 2);
    const RunResult two = second.Run(InstallTo(v.newFolder));
    ASSERT_TRUE(two.finished);
    // On failure, the text setup left as its return error is printed to show why the run failed.
    ASSERT_EQ(two.exitCode, 0u) << ReturnErrorText().value_or(L"");

    EXPECT_EQ(FileBytes(JoinPath(v.newFolder, L"settings.ini")), "[mine] colour=green");
    EXPECT_EQ(FileBytes(JoinPath(v.newFolder, L"app.exe")), "program version 2");
    // The old folder is polled rather than checked once, because it is removed by version 1's
    // uninstaller, which is a separate program that setup runs.
    EXPECT_TRUE(WaitUntilGone(v.oldFolder)) << "version 1's uninstaller left its folder";
    EXPECT_FALSE(Registered(v.name + L" 1.0"));
    EXPECT_TRUE(Registered(v.name + L" 2.0"));
    const std::vector<std::wstring> steps = Steps(v.name);
    // The log must show, in this order: the settings file carried to the new folder, the original
    // removed, version 1's uninstaller run with its data file and /AUTO /NS, and the temporary
    // upgrade folder removed after copying. The uninstaller's name is the program name without
    // spaces, so "ZEV Upgrade Carry" gives Uninstall-ZEVUpgradeCarry.exe.
    EXPECT_TRUE(InOrder(
        steps, {L" - BEGIN Preinstall Upgrade Processing",
                L" - UpgradeProcess: " + oldSettings + L"<TO>" + JoinPath(v.newFolder, L"settings.ini"),
                L" - Removing original file: " + oldSettings,
                L" - The OLD version WILL be removed AND the uninstallregistry section of the old "
                L"program WILL be processed on removal",
                L" - Running the OLD version's uninstaller: \"" +
                    JoinPath(v.oldFolder, L"Uninstall-ZEVUpgradeCarry.exe") + L"\" \"" +
                    JoinPath(v.oldFolder, L"ZEVun.dat") + L"\" /AUTO /NS",
                L" - The OLD version was removed", L" - END Preinstall Upgrade Processing",
                L" - BEGIN Postcopy Upgrade Processing",
                L" - Removing the temporary upgrade folder: " + JoinPath(TempFolder(), L"ZEVUpgradeTemp"),
                L" - END Postcopy Upgrade Processing"}));

    // Uninstalling version 2 leaves the machine as it was before version 1.
    const auto [program, arguments] = UninstallCommand(v.name + L" 2.0");
    // An empty program means no uninstall command was found for "<name> 2.0".
    ASSERT_FALSE(program.empty());
    const RunResult uninstall = RunProgram(program, arguments, L"C:\\");
    ASSERT_TRUE(uninstall.finished);
    EXPECT_EQ(uninstall.exitCode, 0u);
    EXPECT_TRUE(WaitUntilGone(v.newFolder));
    // Each difference between the snapshots is reported as its own failure. Copying the wide text
    // into std::string char by char keeps ASCII paths readable.
    for (const std::wstring& difference : Differences(before, TakeSnapshot(folders, SoftwareKeys())))
        ADD_FAILURE() << std::string(difference.begin(), difference.end());
}

// The same package is run three times: once to install, once to be refused as already installed,
// and once with /clear.
TEST(Upgrade, TheSameVersionTwiceEndsWith12UnlessCleared) {
    const Versions v = MakeVersions(L"ZEV Upgrade Twice");
    TestPackage package(L"upgrade-twice");
    WriteVersion(package, v, 1);
    const RunResult first = package.Run(InstallTo(v.oldFolder));
    ASSERT_TRUE(first.finished);
    ASSERT_EQ(first.exitCode, 0u);

    // The earlier error text is cleared so that ReturnErrorText reads only what the second run
    // wrote.
    DeleteReturnError();
    const RunResult again = package.Run(InstallTo(v.oldFolder));
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(again.exitCode, 12u);
    EXPECT_EQ(ReturnErrorText(), L"This appears to already have been installed on your computer.");

    // "/CLEAR" forgets the registration; the install goes ahead (into a folder of its own, as files
    // already in the program folder stop any install).
    const RunResult cleared = package.Run(InstallTo(v.newFolder, L" /clear"));
    ASSERT_TRUE(cleared.finished);
    EXPECT_EQ(cleared.exitCode, 0u) << ReturnErrorText().value_or(L"");
    EXPECT_EQ(FileBytes(JoinPath(v.newFolder, L"app.exe")), "program version 1");
    // The trailing backslash is part of the stored value. The key for version 1.0 now points to
    // the new folder, so the cleared run registered again under the same key.
    EXPECT_EQ(platform::ReadRegistryString(HKEY_LOCAL_MACHINE, kUninstallKeys + v.name + L" 1.0",
                                           L"InstallLocation", RegistryView::View32),
              v.newFolder + L"\\");
}

TEST(Upgrade, ACarriedFileThatCannotBeSavedStaysAndTheOldVersionToo) {
    const Versions v = MakeVersions(L"ZEV Upgrade Locked");
    ASSERT_TRUE(InstallVersionOne(v, L"upgrade-locked-1"));
    const std::wstring oldSettings = JoinPath(v.oldFolder, L"settings.ini");
    ASSERT_TRUE(platform::WriteFileBytes(oldSettings, "[mine] only copy"));

    TestPackage second(L"upgrade-locked-2");
    WriteVersion(second, v, 2);
    DeleteReturnError();
    // Declared outside the block so the result outlives the file handle, which closes when the
    // block ends.
    RunResult two;
    {
        // The program holds its settings open: nobody else may read it.
        const platform::UniqueFile held(CreateFileW(oldSettings.c_str(), GENERIC_READ, 0, nullptr,
                                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        // Without a valid handle the file would not be locked and the test would prove nothing, so
        // the test stops here.
        ASSERT_TRUE(held);
        two = second.Run(InstallTo(v.newFolder));
    }
    ASSERT_TRUE(two.finished);
    // Exit code 9 together with the error text below marks an upgrade stopped because a carried
    // file could not be saved.
    EXPECT_EQ(two.exitCode, 9u);
    EXPECT_EQ(ReturnErrorText(), L"Files of the OLD version that are to be kept could not be saved.");
    // The user's only copy is still in the old folder with its text unchanged.
    EXPECT_EQ(FileBytes(oldSettings), "[mine] only copy");
    EXPECT_TRUE(Registered(v.name + L" 1.0")) << "the old version stays";
    EXPECT_EQ(FileBytes(JoinPath(v.oldFolder, L"app.exe")), "program version 1");
    EXPECT_FALSE(Registered(v.name + L" 2.0"));
    const std::vector<std::wstring> steps = Steps(v.name);
    EXPECT_TRUE(InOrder(
        steps,
        {L" - UpgradeCopy: " + oldSettings + L"<TO>" + JoinPath(TempFolder(), L"ZEVUpgradeTemp\\1.dat"),
         L" - ERROR: The file could not be saved and stays where it is: " + oldSettings,
         L" - CRITICAL ERROR: Files listed in the Upgrade section could not be saved - "
         L"the OLD version will NOT be removed."}));
    // The removal step never appears, so version 1's uninstaller did not complete a removal.
    EXPECT_FALSE(Contains(steps, L" - The OLD version was removed"));
    // The temporary upgrade folder is gone even though the upgrade was stopped.
    EXPECT_FALSE(platform::FolderExists(JoinPath(TempFolder(), L"ZEVUpgradeTemp")));
}

// An earlier version that stays cannot share its folder with the new one: a passive or silent run that
// would upgrade into that folder ends with 27, the wizard says why and goes back to its welcome page;
// either way nothing changes and version 1 stays registered.
TEST(Upgrade, AnUpgradeIntoTheFolderOfAVersionThatStaysIsRefused) {
    const Versions v = MakeVersions(L"ZEV Upgrade Stay");
    ASSERT_TRUE(InstallVersionOne(v, L"upgrade-stay-1"));
    platform::DeleteFilePath(LogPath(v.name));

    // Folder mode 3 keeps the earlier version's folder, whatever "/D=" asks for.
    TestPackage second(L"upgrade-stay-2");
    // The settings go into PROGRAMINFO. Version 1 stays, version 2 is held to version 1's folder,
    // and the WIZARD interface is used for the interactive part.
    WriteVersion(second, v, 2, {}, {L"UPGRADELEAVEOLD:1", L"UPGRADEFOLDERMODE:3"}, L"WIZARD");
    const std::wstring refusal =
        L"ERROR: A version already resides in this folder location and is not set to be removed.  You "
        L"must either allow the folder to be changed via the UPGRADEFOLDERMODE setting or allow the old "
        L"version to be removed via the UPGRADELEAVEOLD setting.";
    // The snapshot is taken after version 1 is installed, so every later comparison is against
    // that installed state.
    const MachineSnapshot before = TakeSnapshot({v.root}, SoftwareKeys());
    // This check runs after each of the three refused runs (silent, passive and interactive). Each
    // refusal must leave files and registrations exactly as they were.
    auto expectNothingChanged = [&] {
        for (const std::wstring& difference : Differences(before, TakeSnapshot({v.root}, SoftwareKeys())))
            ADD_FAILURE() << std::string(difference.begin(), difference.end());
        EXPECT_TRUE(Registered(v.name + L" 1.0"));
        EXPECT_FALSE(Registered(v.name + L" 2.0"));
        EXPECT_EQ(FileBytes(JoinPath(v.oldFolder, L"app.exe")), "program version 1");
    };

    DeleteReturnError();
    // The run asks for the new folder, but folder mode 3 holds it to the old one. The return error
    // names that old folder, as the expectation below requires.
    const RunResult silent = second.Run(InstallTo(v.newFolder));
    ASSERT_TRUE(silent.finished);
    EXPECT_EQ(silent.exitCode, 27u);
    EXPECT_EQ(ReturnErrorText(),
              L"A version already resides in this folder location. Folder location is: " + v.oldFolder);
    expectNothingChanged();

    {
        // A passive run shows the longer refusal in a Notice box. It only ends, with 27, once that
        // box is dismissed.
        RunningProgram passive(second.SetupPath(), L"/PASSIVE", second.Folder());
        HWND notice = WaitForWindow(passive.ProcessId(), L"Notice");
        ASSERT_NE(notice, nullptr) << DescribeWindows(passive.ProcessId());
        EXPECT_NE(StaticTexts(notice).find(refusal), std::wstring::npos) << StaticTexts(notice);
        ASSERT_TRUE(ClickButton(notice, L"OK"));
        ASSERT_TRUE(passive.Wait(30000));
        EXPECT_EQ(passive.ExitCode(), 27u);
        expectNothingChanged();
    }

    RunningProgram setup(second.SetupPath(), L"", second.Folder());
    HWND window = WaitForWindow(setup.ProcessId(), v.name + L" 2.0 Install");
    ASSERT_NE(window, nullptr) << DescribeWindows(setup.ProcessId());
    // The welcome page already shows version 1's folder as the target, before Next is pressed.
    ASSERT_NE(StaticTexts(window).find(v.oldFolder), std::wstring::npos) << StaticTexts(window);
    ASSERT_TRUE(ClickButton(window, L"Next"));
    HWND notice = WaitForWindow(setup.ProcessId(), L"Notice");
    ASSERT_NE(notice, nullptr) << DescribeWindows(setup.ProcessId());
    EXPECT_NE(StaticTexts(notice).find(refusal), std::wstring::npos) << StaticTexts(notice);
    Screenshot(notice, L"upgrade-stay-refused");
    ASSERT_TRUE(ClickButton(notice, L"OK"));
    // Back on the welcome page, where Cancel ends the run.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<Control> controls = ControlsOf(window);
            const Control* next = FindControl(controls, L"Next");
            return next && next->visible;
        },
        10000));
    // Wait(0) returning false shows the process is still running, so the refusal did not end the
    // interactive run.
    EXPECT_FALSE(setup.Wait(0));
    ASSERT_TRUE(ClickButton(window, L"Cancel"));
    ASSERT_TRUE(setup.Wait(30000));
    // Cancel on the welcome page ends with 22, the same code the other window tests expect after
    // Cancel or Escape.
    EXPECT_EQ(setup.ExitCode(), 22u);
    expectNothingChanged();
}

// A patch package for "ZEV Patched 1.0": a new program file and a file of its own.
void WritePatch(const TestPackage& package, const std::wstring& target) {
    package.CopySetup();
    package.WriteFile(L"app.exe", "patched program");
    package.WriteFile(L"fix.dat", "the fix");
    package.WriteDefinition({L"<PROGRAMINFO>", L"NAME:ZEV Patched Fix", L"VERSION:1.1", L"TYPE:PATCH",
                             L"PATCHTHIS:" + target, L"</PROGRAMINFO>", L"<MISCELLANEOUS>", L"KEEPLOGFILE:1",
                             L"</MISCELLANEOUS>", L"<INSTALL>", L"OVERWRITE:1", L"app.exe<TO><PROGRAMFOLDER>",
                             L"fix.dat<TO><PROGRAMFOLDER>\\fixes\\fix.dat", L"</INSTALL>"});
}

TEST(Patch, AppliedOnceRecordedAndRemovedWithTheProgram) {
    // The root holds the program folder only. It is rebuilt here because this test does not use
    // MakeVersions.
    const std::wstring root = L"C:\\zev-e2e\\ZEV Patched";
    const std::wstring folder = JoinPath(root, L"Program");
    RemoveTree(root);
    // Both the program's key and the patch's key are forgotten. WritePatch always registers as
    // "ZEV Patched Fix 1.1", and PatchWindow uses that same key too.
    for (const wchar_t* key : {L"ZEV Patched 1.0", L"ZEV Patched Fix 1.1"})
        ForgetInstalledVersion(key);
    MakeFolders(root);
    // The Programs folder named after the program is removed before the snapshot, so the baseline
    // lacks it and the final comparison checks that the uninstall removes it again.
    const std::wstring menu = JoinPath(platform::SpecialFolderPath(CSIDL_PROGRAMS), L"ZEV Patched 1.0");
    RemoveTree(menu);
    // Shortcut folders are part of the snapshot because the program creates a link under
    // PROGRAMSUSER.
    std::vector<std::wstring> folders = ShortcutFolders();
    folders.push_back(root);
    const MachineSnapshot before = TakeSnapshot(folders, SoftwareKeys());

    TestPackage program(L"patch-program");
    program.CopySetup();
    program.WriteFile(L"app.exe", "original program");
    program.WriteDefinition({L"<PROGRAMINFO>", L"NAME:ZEV Patched", L"VERSION:1.0", L"</PROGRAMINFO>",
                             L"<INSTALL>", L"app.exe<TO><PROGRAMFOLDER>", L"</INSTALL>", L"<LINKS>",
                             L"<PROGRAMFOLDER>\\app.exe <LOCATION>PROGRAMSUSER <NAME>ZEV Patched App",
                             L"</LINKS>"});
    const RunResult installed = program.Run(InstallTo(folder));
    ASSERT_TRUE(installed.finished);
    ASSERT_EQ(installed.exitCode, 0u);

    TestPackage patch(L"patch-fix");
    WritePatch(patch, L"ZEV Patched 1.0");
    DeleteReturnError();
    // The command line's folder does not matter: a patch goes where the program is.
    const RunResult applied = patch.Run(InstallTo(L"C:\\zev-e2e\\Nowhere"));
    ASSERT_TRUE(applied.finished);
    ASSERT_EQ(applied.exitCode, 0u) << ReturnErrorText().value_or(L"");
    EXPECT_EQ(FileBytes(JoinPath(folder, L"app.exe")), "patched program");
    EXPECT_EQ(FileBytes(JoinPath(folder, L"fixes\\fix.dat")), "the fix");
    // The patch is recorded in a file in the program folder. The expected line is the patch name,
    // the separator as written, and the version, ending in CRLF.
    EXPECT_EQ(ReadAnsiFile(JoinPath(folder, L"zevpatch.dat")), L"ZEV Patched Fix/*\\ 1.1\r\n");
    const auto programFile = ReadAnsiFile(JoinPath(folder, L"ZEVun.dat"));
    ASSERT_TRUE(programFile);
    const std::wstring command = L"\"" + JoinPath(folder, L"Uninstall-ZEVPatched.exe") + L"\" \"" +
                                 JoinPath(folder, L"ZEVun1.dat") + L"\" /AUTO";
    // The program's uninstall data must end with a RUNPROGRAMS section that runs the patch's data
    // file, ZEVun1.dat, through the program's own uninstaller with /AUTO. This is how the final
    // uninstall can remove the patch together with the program.
    EXPECT_NE(programFile->find(L"<RUNPROGRAMS>\r\n" + command + L"\r\n</RUNPROGRAMS>\r\n\r\n*****END"),
              std::wstring::npos)
        << std::string(programFile->begin(), programFile->end());
    // The patch has its own uninstall key, and its display name joins the program's registration
    // name with the patch's.
    EXPECT_EQ(platform::ReadRegistryString(HKEY_LOCAL_MACHINE,
                                           kUninstallKeys + std::wstring(L"ZEV Patched Fix 1.1"),
                                           L"DisplayName", RegistryView::View32),
              L"ZEV Patched 1.0 - Update: ZEV Patched Fix 1.1");
    // The patch's uninstaller is listed below the patched program's own Programs folder.
    const auto link =
        ReadShellLink(JoinPath(menu, L"Installed Updates\\Uninstall Update - ZEV Patched Fix 1.1.lnk"));
    ASSERT_TRUE(link.has_value());
    // The target path is compared without regard to case, since the link may store it in a
    // different case from the joined path.
    EXPECT_TRUE(EqualsNoCase(link->target, JoinPath(folder, L"Uninstall-ZEVPatched.exe"))) << link->target;
    EXPECT_EQ(link->arguments, L"\"" + JoinPath(folder, L"ZEVun1.dat") + L"\"");

    // No /D is given, and the second run of an already applied patch is expected to end with 24.
    const RunResult twice = patch.Run(L"/SILENT");
    ASSERT_TRUE(twice.finished);
    EXPECT_EQ(twice.exitCode, 24u);

    // Uninstalling the program removes the patch with it.
    const auto [uninstaller, arguments] = UninstallCommand(L"ZEV Patched 1.0");
    ASSERT_FALSE(uninstaller.empty());
    const RunResult uninstall = RunProgram(uninstaller, arguments, L"C:\\");
    ASSERT_TRUE(uninstall.finished);
    EXPECT_EQ(uninstall.exitCode, 0u);
    // The wait is longer here than the default because the folder is only gone once both the
    // program's and the patch's removals have finished.
    EXPECT_TRUE(WaitUntilGone(folder, 60000));
    // The patch's key disappears with the program, though no step removed it directly.
    EXPECT_FALSE(Registered(L"ZEV Patched Fix 1.1"));
    for (const std::wstring& difference : Differences(before, TakeSnapshot(folders, SoftwareKeys())))
        ADD_FAILURE() << std::string(difference.begin(), difference.end());
}

TEST(Patch, NothingToPatchEndsWith25) {
    // Deleting the key makes sure the patch's target is not registered, so the run ends with 25.
    platform::DeleteRegistryTree(
        HKEY_LOCAL_MACHINE, kUninstallKeys + std::wstring(L"ZEV Never Installed 1.0"), RegistryView::View32);
    TestPackage patch(L"patch-nothing");
    WritePatch(patch, L"ZEV Never Installed 1.0");
    const RunResult result = patch.Run(L"/SILENT");
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 25u);
}

TEST(UpgradeWindow, TheClassicWindowNamesTheVersionItUpgradesAndLocksTheFolder) {
    const Versions v = MakeVersions(L"ZEV Upgrade Window");
    ASSERT_TRUE(InstallVersionOne(v, L"upgrade-window-1"));

    TestPackage second(L"upgrade-window-2");
    // Mode 2 is passed in PROGRAMINFO and the CLASSIC interface is kept, unlike the wizard test
    // below.
    WriteVersion(second, v, 2, {}, {L"UPGRADEFOLDERMODE:2"});
    RunningProgram setup(second.SetupPath(), L"", second.Folder());
    HWND window = WaitForWindow(setup.ProcessId(), v.name + L" 2.0 Setup Program");
    ASSERT_NE(window, nullptr) << DescribeWindows(setup.ProcessId());
    EXPECT_NE(StaticTexts(window).find(L"This wizard found " + v.name +
                                       L" 1.0 on your computer. It will be upgraded and located in:"),
              std::wstring::npos)
        << StaticTexts(window);
    // The first Edit control in the window is taken to be the folder field.
    const Control* folder = FindControlByClass(ControlsOf(window), L"Edit");
    ASSERT_NE(folder, nullptr);
    // The folder cannot be edited, which matches the text saying where the upgrade will be
    // located.
    EXPECT_TRUE(GetWindowLongW(folder->handle, GWL_STYLE) & ES_READONLY);
    Screenshot(window, L"classic-upgrade-mode");
    // Escape closes the classic window without installing, and the run ends with 22.
    ASSERT_TRUE(PressKey(window, VK_ESCAPE));
    ASSERT_TRUE(setup.Wait(30000));
    EXPECT_EQ(setup.ExitCode(), 22u);
    EXPECT_TRUE(Registered(v.name + L" 1.0")) << "nothing changed";
}

// The wizard's welcome page names the version it upgrades, without the link that would change the
// folder.
TEST(UpgradeWindow, TheWizardNamesTheVersionItUpgradesAndHidesTheFolderChange) {
    const Versions v = MakeVersions(L"ZEV Upgrade Wizard");
    ASSERT_TRUE(InstallVersionOne(v, L"upgrade-wizard-1"));

    TestPackage second(L"upgrade-wizard-2");
    WriteVersion(second, v, 2, {}, {L"UPGRADEFOLDERMODE:2"}, L"WIZARD");
    RunningProgram setup(second.SetupPath(), L"", second.Folder());
    HWND window = WaitForWindow(setup.ProcessId(), v.name + L" 2.0 Install");
    ASSERT_NE(window, nullptr) << DescribeWindows(setup.ProcessId());
    const std::wstring texts = StaticTexts(window);
    EXPECT_NE(texts.find(L"This wizard found " + v.name +
                         L" 1.0 on your computer. It will be upgraded and "
                         L"located in:"),
              std::wstring::npos)
        << texts;
    const Control* change = FindControl(ControlsOf(window), L"Change");
    // Passes whether the Change control is missing entirely or present but hidden.
    EXPECT_TRUE(change == nullptr || !IsWindowVisible(change->handle));
    Screenshot(window, L"wizard-upgrade-mode");
    ASSERT_TRUE(ClickButton(window, L"Cancel"));
    ASSERT_TRUE(setup.Wait(30000));
    EXPECT_EQ(setup.ExitCode(), 22u);
    EXPECT_TRUE(Registered(v.name + L" 1.0")) << "nothing changed";
}

TEST(PatchWindow, NextAppliesThePatchAndASecondRunOnlyCancels) {
    const std::wstring folder = L"C:\\zev-e2e\\ZEV Patch Window";
    RemoveTree(folder);
    // Both keys are forgotten so the patch does not start out as already applied. The Patch test
    // installs the same patch name.
    for (const wchar_t* key : {L"ZEV Patch Window 1.0", L"ZEV Patched Fix 1.1"})
        ForgetInstalledVersion(key);
    TestPackage program(L"patch-window-program");
    program.CopySetup();
    program.WriteFile(L"app.exe", "original program");
    program.WriteDefinition({L"<PROGRAMINFO>", L"NAME:ZEV Patch Window", L"VERSION:1.0", L"</PROGRAMINFO>",
                             L"<INSTALL>", L"app.exe<TO><PROGRAMFOLDER>", L"</INSTALL>"});
    const RunResult installed = program.Run(InstallTo(folder));
    ASSERT_TRUE(installed.finished);
    ASSERT_EQ(installed.exitCode, 0u);

    TestPackage patch(L"patch-window-fix");
    WritePatch(patch, L"ZEV Patch Window 1.0");
    {
        RunningProgram setup(patch.SetupPath(), L"", patch.Folder());
        HWND window = WaitForWindow(setup.ProcessId(), L"ZEV Patched Fix 1.1");
        ASSERT_NE(window, nullptr) << DescribeWindows(setup.ProcessId());
        EXPECT_NE(
            StaticTexts(window).find(L"Click 'Next' to apply this patch to ZEV Patch Window 1.0.  This patch "
                                     L"can be removed later if you so choose."),
            std::wstring::npos)
            << StaticTexts(window);
        Screenshot(window, L"patch-window");
        // Enter presses Next.
        ASSERT_TRUE(PressKey(window, VK_RETURN));
        // Waits up to 60 seconds for a Notice box whose text reports success, because applying the
        // patch happens between pressing Enter and that box appearing.
        HWND notice = WaitForWindowSaying(setup.ProcessId(), L"Notice",
                                          L"The update patch was installed successfully.", 60000);
        ASSERT_NE(notice, nullptr) << DescribeWindows(setup.ProcessId());
        ASSERT_TRUE(ClickButton(notice, L"OK"));
        ASSERT_TRUE(setup.Wait(30000));
        EXPECT_EQ(setup.ExitCode(), 0u);
    }
    EXPECT_EQ(FileBytes(JoinPath(folder, L"fixes\\fix.dat")), "the fix");

    // A second interactive run of the same patch now finds it applied.
    RunningProgram again(patch.SetupPath(), L"", patch.Folder());
    HWND window = WaitForWindow(again.ProcessId(), L"ZEV Patched Fix 1.1");
    ASSERT_NE(window, nullptr) << DescribeWindows(again.ProcessId());
    EXPECT_NE(StaticTexts(window).find(L"This update patch appears to already be installed."),
              std::wstring::npos)
        << StaticTexts(window);
    const std::vector<Control> controls = ControlsOf(window);
    // The button here is labelled "Next >", not "Next" as on the wizard's welcome page.
    const Control* next = FindControl(controls, L"Next >");
    ASSERT_NE(next, nullptr);
    // Next exists but is hidden, so Cancel is the only way forward. Cancel ends the run with 22.
    EXPECT_FALSE(IsWindowVisible(next->handle));
    Screenshot(window, L"patch-window-applied");
    ASSERT_TRUE(ClickButton(window, L"Cancel"));
    ASSERT_TRUE(again.Wait(30000));
    EXPECT_EQ(again.ExitCode(), 22u);

    const auto [uninstaller, arguments] = UninstallCommand(L"ZEV Patch Window 1.0");
    ASSERT_FALSE(uninstaller.empty());
    const RunResult uninstall = RunProgram(uninstaller, arguments, L"C:\\");
    ASSERT_TRUE(uninstall.finished);
    // Uninstalling the program also removes the applied patch. Only the removal of the folder is
    // awaited here.
    EXPECT_TRUE(WaitUntilGone(folder, 60000));
}

} // namespace
} // namespace zev::test
