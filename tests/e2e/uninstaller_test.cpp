// The uninstaller under Wine, on uninstall definition files made by hand: what it removes, what it
// puts back, what it leaves, and its lock.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "core/codepage.h"
#include "core/text.h"
#include "definition/setting_value.h"
#include "harness/environment.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/package.h"
#include "harness/registry_keys.h"
#include "harness/ui_driver.h"
#include "harness/waits.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"
#include "shared/expected_texts.h"

namespace zev::test {
namespace {

// Each layout keeps its registry keys in a subkey named after it, in the 32-bit view of HKLM.
constexpr wchar_t kTestKey[] = L"Software\\ZEVUninstallTest";

// The fields are the program folder, a folder outside it holding the overwritten file, the
// uninstaller copy named as an install would name it, and the hidden ZEVun.dat.
struct InstalledLayout {
    std::wstring folder;
    std::wstring outside;
    std::wstring uninstaller;
    std::wstring definition;
};

// Files, a component, registry keys and an overwritten file as an install would have left them, and the
// definition file that records them.
InstalledLayout MakeInstalledLayout(const std::wstring& name,
                                    const std::vector<std::wstring>& extraLines = {}, bool complete = true) {
    InstalledLayout layout;
    layout.folder = L"C:\\zev-e2e\\Uninstall\\" + name;
    layout.outside = L"C:\\zev-e2e\\UninstallOutside\\" + name;
    // Both folders are removed first, so nothing from an earlier run of the same name stays.
    RemoveTree(layout.folder);
    RemoveTree(layout.outside);
    MakeFolders(JoinPath(layout.folder, L"sub"));
    MakeFolders(layout.outside);
    platform::WriteFileBytes(JoinPath(layout.folder, L"a.txt"), "a");
    platform::WriteFileBytes(JoinPath(layout.folder, L"sub\\b.txt"), "b");
    platform::WriteFileBytes(JoinPath(layout.outside, L"shared.txt"), "installed version");
    // A shared count of 1 makes this layout the component's only user. The uninstaller then
    // removes both comp.dll and its SharedDlls value, as the first test checks.
    PlaceFixture(L"comp_1_0.dll", JoinPath(layout.folder, L"comp.dll"));
    platform::WriteRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, JoinPath(layout.folder, L"comp.dll"),
                                 RegistryView::View32, 1);
    // Backup folder 1 matches OVFOLDERNUM:1. ovindex.dat maps the backup's file name to the file
    // it was copied over, so the uninstaller writes "original bytes" back to outside\shared.txt.
    const std::wstring backups = JoinPath(layout.folder, L"OverwriteFileBackups\\1");
    MakeFolders(backups);
    platform::WriteFileBytes(JoinPath(backups, L"shared.txt"), "original bytes");
    platform::WriteFileBytes(JoinPath(backups, L"ovindex.dat"),
                             TextLines({L"shared.txt<TO>" + JoinPath(layout.outside, L"shared.txt")}));
    const std::wstring key = std::wstring(kTestKey) + L"\\" + name;
    // The Deep subkey and its value are listed for deletion below along with the key itself.
    platform::WriteRegistryString(HKEY_LOCAL_MACHINE, key + L"\\Deep", L"Value", RegistryView::View32,
                                  L"data");
    layout.uninstaller = JoinPath(layout.folder, L"Uninstall-" + name + L".exe");
    // This copies the built uninstaller into the program folder. FALSE lets it overwrite a copy
    // left by an earlier run.
    CopyFileW(JoinPath(BinFolder(), L"ZEVUninstaller.exe").c_str(), layout.uninstaller.c_str(), FALSE);

    std::vector<std::wstring> lines = {L"<PROGRAMINFO>",   L"NAME:" + name, L"VERSION:1.0",
                                       L"REMPROGFOLDER:1", L"64BITMODE:0",  L"</PROGRAMINFO>",
                                       L"<MISCELLANEOUS>", L"LANGUAGE:100", L"OVFOLDERNUM:1"};
    // Extra lines go into MISCELLANEOUS, after OVFOLDERNUM and before the section closes.
    lines.insert(lines.end(), extraLines.begin(), extraLines.end());
    // Files come first, the uninstaller's own file among them, then the created-folders flag and
    // the folders after it.
    lines.insert(lines.end(),
                 {L"</MISCELLANEOUS>", L"<UNINSTALLFILES>",
                  JoinPath(layout.folder, L"comp.dll") + L"<32BIT><NOREG>",
                  JoinPath(layout.outside, L"shared.txt"), JoinPath(layout.folder, L"sub\\b.txt"),
                  JoinPath(layout.folder, L"a.txt"), layout.uninstaller, expected::kCreatedFoldersFlag,
                  JoinPath(layout.folder, L"sub"), L"</UNINSTALLFILES>", L"<REGISTRY>",
                  L"DELETEKEY:[32BIT]HKEY_LOCAL_MACHINE\\" + key,
                  L"DELETEKEY:[32BIT]HKEY_LOCAL_MACHINE\\" + key + L"\\Deep",
                  L"DELETEVALUE:[32BIT]HKEY_LOCAL_MACHINE\\" + key + L"\\Deep<VALUE>Value", L"</REGISTRY>"});
    // Leaving out the end line gives the cut-short file that the uninstaller refuses with exit
    // code 2.
    if (complete)
        lines.push_back(expected::UninstallFileEnd(name + L" 1.0"));
    layout.definition = JoinPath(layout.folder, L"ZEVun.dat");
    platform::WriteFileBytes(layout.definition, TextLines(lines));
    // The file is hidden and read-only. Tests that edit it clear these attributes first.
    SetFileAttributesW(layout.definition.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    return layout;
}

TEST(Uninstaller, RemovesWhatTheDefinitionRecords) {
    const InstalledLayout layout = MakeInstalledLayout(L"UninstallAll");
    const std::wstring key = std::wstring(kTestKey) + L"\\UninstallAll";

    const RunResult result =
        RunProgram(layout.uninstaller, L"\"" + layout.definition + L"\" /AUTO", layout.folder);

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    // The uninstaller's own file and the folder may go after the process has ended, so the test
    // waits for them.
    EXPECT_TRUE(WaitUntilGone(layout.uninstaller));
    EXPECT_TRUE(WaitUntilGone(layout.folder)) << "the program folder stays";
    EXPECT_EQ(FileBytes(JoinPath(layout.outside, L"shared.txt")), "original bytes");
    EXPECT_FALSE(platform::RegistryKeyExists(HKEY_LOCAL_MACHINE, key, RegistryView::View32));
    // The absent value reads as an empty result, so the count was removed together with the file.
    EXPECT_FALSE(platform::ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls,
                                             JoinPath(layout.folder, L"comp.dll"), RegistryView::View32));
}

// Removal lines that name a shared folder itself (a drive root, Windows, Program Files, the user's
// application data) or every file in one remove nothing; a folder inside one goes whole, its empty
// subfolders too.
TEST(Uninstaller, SharedFoldersAreNeverRemoved) {
    const std::wstring appData = platform::SpecialFolderPath(0x001a); // CSIDL_APPDATA
    const std::wstring windows = platform::SystemWindowsFolder();
    const std::wstring programFiles = platform::SpecialFolderPath(0x0026); // CSIDL_PROGRAM_FILES
    ASSERT_FALSE(appData.empty());
    // The application's folder holds a file and a nested empty pair of folders. It is the only
    // removal line below that may take effect.
    const std::wstring app = JoinPath(appData, L"ZEVGuardApp");
    RemoveTree(app);
    MakeFolders(JoinPath(app, L"empty\\deeper"));
    platform::WriteFileBytes(JoinPath(app, L"settings.ini"), "x");
    platform::WriteFileBytes(JoinPath(app, L"empty\\note.txt"), "y");
    // One file of the user's lies in each shared folder, and each must keep its bytes.
    const std::vector<std::wstring> userFiles = {
        JoinPath(appData, L"zevguard-user.txt"), JoinPath(windows, L"zevguard-user.txt"),
        L"C:\\zevguard-user.txt", JoinPath(programFiles, L"zevguard-user.txt")};
    for (const std::wstring& file : userFiles)
        ASSERT_TRUE(platform::WriteFileBytes(file, "the user's"));
    const InstalledLayout layout = MakeInstalledLayout(L"UninstallGuard");
    std::string definition = FileBytes(layout.definition);
    const std::string section = "<UNINSTALLFILES>\r\n";
    // The lines go right after the section header. app + "\.." names appData itself, and "*.*"
    // under Windows names every file there.
    definition.insert(definition.find(section) + section.size(),
                      AnsiLines({appData, windows + L"\\*.*", L"C:\\", programFiles, app + L"\\..", app}));
    // The read-only attribute set by MakeInstalledLayout would otherwise make the write fail.
    SetFileAttributesW(layout.definition.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(platform::WriteFileBytes(layout.definition, definition));

    const RunResult result =
        RunProgram(layout.uninstaller, L"\"" + layout.definition + L"\" /AUTO", layout.folder);

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    for (const std::wstring& file : userFiles) {
        EXPECT_EQ(FileBytes(file), "the user's") << std::string(file.begin(), file.end());
        platform::DeleteFilePath(file);
    }
    EXPECT_TRUE(platform::FolderExists(appData));
    EXPECT_FALSE(platform::FolderExists(app)) << "the application's own folder stays";
    EXPECT_TRUE(WaitUntilGone(layout.folder));
    // The uninstaller's log is read from the system temp folder, under "Uninstall Log-<name>.txt".
    const auto log =
        ReadAnsiFile(JoinPath(platform::SystemTempFolder(), L"Uninstall Log-UninstallGuard.txt"));
    ASSERT_TRUE(log);
    EXPECT_NE(log->find(L"Refused, it would remove a folder the machine shares: " + appData),
              std::wstring::npos);
    RemoveTree(app);
}

// An install killed before it wrote its uninstall file left its journal: the uninstaller, pointed at
// the uninstall file that is not there, rolls the install back from the journal; a journal that is not
// one removes nothing.
TEST(Uninstaller, RollsBackFromTheJournal) {
    // This is the state an install killed midway leaves: backup, overwritten file, installed file,
    // registry key, uninstaller and journal, but no ZEVun.dat.
    const std::wstring folder = L"C:\\zev-e2e\\Uninstall\\Journal";
    const std::wstring outside = L"C:\\zev-e2e\\UninstallOutside\\Journal";
    RemoveTree(folder);
    RemoveTree(outside);
    MakeFolders(JoinPath(folder, L"OverwriteFileBackups\\1"));
    MakeFolders(JoinPath(folder, L"sub"));
    MakeFolders(outside);
    const std::wstring shared = JoinPath(outside, L"shared.txt");
    const std::wstring backup = JoinPath(folder, L"OverwriteFileBackups\\1\\shared.txt");
    platform::WriteFileBytes(shared, "installed version");
    platform::WriteFileBytes(backup, "original bytes");
    platform::WriteFileBytes(JoinPath(folder, L"OverwriteFileBackups\\1\\ovindex.dat"),
                             "shared.txt<TO>" + std::string(shared.begin(), shared.end()) + "\r\n");
    platform::WriteFileBytes(JoinPath(folder, L"sub\\a.txt"), "a");
    const std::wstring key = std::wstring(kTestKey) + L"\\Journal";
    platform::WriteRegistryString(HKEY_LOCAL_MACHINE, key, L"Value", RegistryView::View32, L"data");
    const std::wstring uninstaller = JoinPath(folder, L"Uninstall-Journal.exe");
    CopyFileW(JoinPath(BinFolder(), L"ZEVUninstaller.exe").c_str(), uninstaller.c_str(), FALSE);
    const std::wstring journal = JoinPath(folder, L"ZEVjournal.dat");
    // The first record gives the program name and version. BACKUP records give backup<TO>target,
    // and the REG32 record carries a registry line in the definition's own form.
    const std::vector<std::wstring> records = {
        L"ZEVJOURNAL1:Journal 1.0",
        L"PROGRAMFOLDER:" + folder,
        L"FILE:" + uninstaller,
        L"FOLDER:" + JoinPath(folder, L"OverwriteFileBackups"),
        L"FOLDER:" + JoinPath(folder, L"OverwriteFileBackups\\1"),
        L"INDEX:" + JoinPath(folder, L"OverwriteFileBackups\\1\\ovindex.dat"),
        L"BACKUP:" + backup + L"<TO>" + shared,
        L"FILE:" + shared,
        L"FOLDER:" + JoinPath(folder, L"sub"),
        L"FILE:" + JoinPath(folder, L"sub\\a.txt"),
        L"REG32:DELETEKEY:[32BIT]HKEY_LOCAL_MACHINE\\" + key,
    };
    // The journal is UTF-8 with CRLF endings, unlike the ANSI definition files.
    std::string bytes;
    for (const std::wstring& line : records)
        bytes += WideToUtf8(line) + "\r\n";

    // Not a journal: refused, nothing removed.
    platform::WriteFileBytes(journal, "ZEVJOURNAL1:Journal 1.0\r\nFILE:relative\\path\r\n");
    // The ZEVun.dat named here does not exist, so the uninstaller turns to the journal in the same
    // folder.
    const RunResult refused =
        RunProgram(uninstaller, L"\"" + JoinPath(folder, L"ZEVun.dat") + L"\" /AUTO", L"C:\\");
    ASSERT_TRUE(refused.finished);
    EXPECT_EQ(refused.exitCode, 2u);
    EXPECT_EQ(FileBytes(shared), "installed version");
    EXPECT_TRUE(platform::FileExists(backup));
    EXPECT_TRUE(platform::RegistryKeyExists(HKEY_LOCAL_MACHINE, key, RegistryView::View32));

    // With the valid journal, the backup is restored, the key deleted and the whole program folder
    // removed.
    platform::WriteFileBytes(journal, bytes);
    const RunResult result =
        RunProgram(uninstaller, L"\"" + JoinPath(folder, L"ZEVun.dat") + L"\" /AUTO", L"C:\\");
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(FileBytes(shared), "original bytes");
    EXPECT_FALSE(platform::RegistryKeyExists(HKEY_LOCAL_MACHINE, key, RegistryView::View32));
    EXPECT_TRUE(WaitUntilGone(folder)) << "the program folder stays";
    RemoveTree(outside);
}

// my notes.txt is in no removal line, so it and the program folder stay. The recorded files and
// ZEVun.dat go.
TEST(Uninstaller, FilesTheUserAddedStayWithTheirFolder) {
    const InstalledLayout layout = MakeInstalledLayout(L"UninstallKeep");
    platform::WriteFileBytes(JoinPath(layout.folder, L"my notes.txt"), "mine");

    const RunResult result =
        RunProgram(layout.uninstaller, L"\"" + layout.definition + L"\" /AUTO", layout.folder);

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(WaitUntilGone(layout.uninstaller));
    EXPECT_EQ(FileBytes(JoinPath(layout.folder, L"my notes.txt")), "mine");
    EXPECT_FALSE(platform::FileExists(JoinPath(layout.folder, L"a.txt")));
    EXPECT_FALSE(platform::FileExists(layout.definition));
}

TEST(Uninstaller, ACutShortDefinitionRemovesNothing) {
    // The end line is left out. Exit code 2 comes with nothing removed or restored, not even the
    // uninstaller.
    const InstalledLayout layout = MakeInstalledLayout(L"UninstallCut", {}, false);

    const RunResult result =
        RunProgram(layout.uninstaller, L"\"" + layout.definition + L"\" /AUTO", layout.folder);

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 2u);
    EXPECT_TRUE(platform::FileExists(JoinPath(layout.folder, L"a.txt")));
    EXPECT_TRUE(platform::FileExists(layout.uninstaller));
    EXPECT_EQ(FileBytes(JoinPath(layout.outside, L"shared.txt")), "installed version");

    // A definition path that does not exist, in a folder with no journal, is also refused with 2.
    const RunResult missing = RunProgram(layout.uninstaller, L"C:\\nowhere\\ZEVun.dat /AUTO", layout.folder);
    ASSERT_TRUE(missing.finished);
    EXPECT_EQ(missing.exitCode, 2u);
}

// What the run leaves in the temporary folder goes at the next restart.
bool LeftoversGoAtRestart(const std::vector<std::wstring>& before) {
    // Each file that is new in the temp folder, other than an uninstall log, must be listed among
    // the pending deletions. Paths are compared without case, and the check retries for up to 20
    // seconds. With no new files, it is true at once.
    const std::wstring temp = TempFolder();
    return WaitUntil(
        [&] {
            const std::vector<std::wstring> pending = PendingDeletions();
            for (const std::wstring& name : FileNamesIn(temp)) {
                if (StartsWithNoCase(name, L"Uninstall Log-") ||
                    std::find(before.begin(), before.end(), name) != before.end())
                    continue;
                const std::wstring path = JoinPath(temp, name);
                if (std::none_of(pending.begin(), pending.end(),
                                 [&](const std::wstring& p) { return EqualsNoCase(p, path); }))
                    return false;
            }
            return true;
        },
        20000);
}

// The uninstaller goes with its folder whatever they are called: no code page and no command interpreter
// stands between it and the names. Its own log keeps the names as they are.
TEST(Uninstaller, RemovesItselfAndItsFolderWhateverTheirNames) {
    // %TEMP% would be expanded by a command interpreter, and the CJK and Greek letters fit no
    // single ANSI code page. The folder and uninstaller take the name as it is; only the log uses
    // the cleaned name.
    for (const std::wstring name : {L"Café %TEMP% 1.0", L"中文 Ελλάδα 50%"}) {
        const InstalledLayout layout = MakeInstalledLayout(name, {L"UNINSTDIAG:1"});
        const std::wstring uninstallLog =
            JoinPath(TempFolder(), L"Uninstall Log-" + CleanProgramName(name) + L".txt");
        platform::DeleteFilePath(uninstallLog);
        // The snapshot is taken after the old log is deleted, so only files this run adds are
        // checked.
        const std::vector<std::wstring> tempBefore = FileNamesIn(TempFolder());

        const RunResult result =
            RunProgram(layout.uninstaller, L"\"" + layout.definition + L"\" /AUTO", layout.folder);

        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0u);
        EXPECT_TRUE(WaitUntilGone(layout.uninstaller)) << WideToUtf8(name);
        EXPECT_TRUE(WaitUntilGone(layout.folder)) << WideToUtf8(name);
        EXPECT_EQ(FileBytes(JoinPath(layout.outside, L"shared.txt")), "original bytes") << WideToUtf8(name);
        EXPECT_TRUE(LeftoversGoAtRestart(tempBefore)) << WideToUtf8(name);
        // A missing log reads as empty text, so the find fails instead of throwing.
        EXPECT_NE(ReadAnsiFile(uninstallLog)
                      .value_or(L"")
                      .find(L"Removed file: " + JoinPath(layout.folder, L"a.txt")),
                  std::wstring::npos)
            << WideToUtf8(name);
        platform::DeleteFilePath(uninstallLog);
    }
}

// A count stored as text is read as its number: the component is still used by another program.
TEST(Uninstaller, SharedCountStoredAsText) {
    const InstalledLayout layout = MakeInstalledLayout(L"UninstallTextCount");
    const std::wstring component = JoinPath(layout.folder, L"comp.dll");
    // REG_SZ "2" replaces the DWORD 1 written by MakeInstalledLayout. The uninstaller lowers it to
    // 1 and writes it back as a DWORD, keeping the file.
    platform::WriteRegistryString(HKEY_LOCAL_MACHINE, kSharedDlls, component, RegistryView::View32, L"2");

    const RunResult result =
        RunProgram(layout.uninstaller, L"\"" + layout.definition + L"\" /AUTO", layout.folder);

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(platform::FileExists(component));
    EXPECT_EQ(platform::ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, component, RegistryView::View32),
              1u);
    // The value survives the uninstall, so it is removed by hand for later runs.
    platform::DeleteRegistryValue(HKEY_LOCAL_MACHINE, kSharedDlls, component, RegistryView::View32);
}

// The lock is held while the uninstall runs; an upgrade removal keeps the folder and the backups.
TEST(Uninstaller, HoldsTheLockAndKeepsTheFolderForAnUpgrade) {
    const std::wstring waiter = JoinPath(FixtureFolder(), L"waiter.exe");
    const InstalledLayout layout = MakeInstalledLayout(L"UninstallUpgrade");
    // Add a program to run on uninstall that waits for the test's signal.
    SetFileAttributesW(layout.definition.c_str(), FILE_ATTRIBUTE_NORMAL);
    // The RUNPROGRAMS section goes before the end marker, so the file still ends with it and is
    // not taken as cut short.
    std::string text = *platform::ReadFileBytes(layout.definition);
    const std::string end = "*****END";
    text.insert(text.find(end),
                "<RUNPROGRAMS>\r\n" + WideToAnsi(waiter) + " ZEVTestRelease\r\n</RUNPROGRAMS>\r\n");
    platform::WriteFileBytes(layout.definition, text);
    // This manual-reset event starts unset, and waiter.exe is given its name. It holds the
    // uninstall until the event is set below.
    platform::UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, L"ZEVTestRelease"));

    RunningProgram uninstaller(layout.uninstaller, L"\"" + layout.definition + L"\" /AUTO /NS",
                               layout.folder);
    ASSERT_TRUE(uninstaller.Started());
    // OpenMutexW succeeds only while some process holds ZEVUNINSTALL. UniqueHandle closes the
    // test's handle at once, so the test never keeps the lock alive itself.
    EXPECT_TRUE(WaitUntil(
        [] {
            return static_cast<bool>(platform::UniqueHandle(OpenMutexW(SYNCHRONIZE, FALSE, L"ZEVUNINSTALL")));
        },
        10000));
    // The event is set only after the lock is seen, so the check cannot race the end of the run.
    SetEvent(release.get());
    ASSERT_TRUE(uninstaller.Wait(60000));
    EXPECT_EQ(uninstaller.ExitCode(), 0u);
    EXPECT_TRUE(WaitUntilGone(layout.uninstaller));
    // With /NS the folder stays while the recorded files go.
    EXPECT_TRUE(platform::FolderExists(layout.folder));
    EXPECT_FALSE(platform::FileExists(JoinPath(layout.folder, L"a.txt")));
    // The new version decides about the backups: they stay, and so does the file they would restore.
    EXPECT_TRUE(platform::FileExists(JoinPath(layout.folder, L"OverwriteFileBackups\\1\\shared.txt")));
    // The lock lasts until the uninstaller's own file is gone, then goes.
    EXPECT_TRUE(WaitUntil(
        [] { return !platform::UniqueHandle(OpenMutexW(SYNCHRONIZE, FALSE, L"ZEVUNINSTALL")); }, 20000));
}

} // namespace
} // namespace zev::test

namespace zev::test {
namespace {

// The interactive path: the question in the install's language, then the result.
TEST(UninstallerInteractive, AsksThenReports) {
    // Without /AUTO the uninstaller asks first, in a window titled "Uninstall".
    const InstalledLayout layout = MakeInstalledLayout(L"UninstallAsk");
    RunningProgram uninstaller(layout.uninstaller, L"\"" + layout.definition + L"\"", layout.folder);
    ASSERT_TRUE(uninstaller.Started());

    HWND question = WaitForWindow(uninstaller.ProcessId(), L"Uninstall");
    ASSERT_NE(question, nullptr);
    Screenshot(question, L"uninstaller-question");
    EXPECT_NE(StaticTexts(question).find(L"Are you sure you want to completely remove UninstallAsk 1.0"),
              std::wstring::npos);
    // "&Yes" is the button text with its accelerator mark, as the dialog shows it.
    ASSERT_TRUE(PressButton(question, L"&Yes"));

    // The result window has the same title as the question, so it is told apart by its text.
    HWND result = WaitForWindowSaying(uninstaller.ProcessId(), L"Uninstall", L"successfully removed");
    ASSERT_NE(result, nullptr);
    Screenshot(result, L"uninstaller-result");
    EXPECT_NE(StaticTexts(result).find(L"UninstallAsk 1.0 was successfully removed from your computer."),
              std::wstring::npos);
    ASSERT_TRUE(PressButton(result, L"OK"));
    ASSERT_TRUE(uninstaller.Wait(30000));
    EXPECT_EQ(uninstaller.ExitCode(), 0u);
    EXPECT_TRUE(WaitUntilGone(layout.folder));
}

TEST(UninstallerInteractive, NoLeavesEverythingAndSaysSoInItsExitCode) {
    const InstalledLayout layout = MakeInstalledLayout(L"UninstallNo");
    RunningProgram uninstaller(layout.uninstaller, L"\"" + layout.definition + L"\"", layout.folder);
    HWND question = WaitForWindow(uninstaller.ProcessId(), L"Uninstall");
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(PressButton(question, L"&No"));
    ASSERT_TRUE(uninstaller.Wait(30000));
    // 1602 is the Windows error code for an install cancelled by the user. Nothing is removed.
    EXPECT_EQ(uninstaller.ExitCode(), 1602u);
    EXPECT_TRUE(platform::FileExists(JoinPath(layout.folder, L"a.txt")));
}

} // namespace
} // namespace zev::test

namespace zev::test {
namespace {

// A file in use cannot go at once: it is removed when the computer restarts.
TEST(UninstallerRestart, LockedFileGoesAtTheNextRestart) {
    const InstalledLayout layout = MakeInstalledLayout(L"UninstallLocked");
    const std::wstring locked = JoinPath(layout.folder, L"a.txt");
    // The file is opened with read sharing only and no delete sharing, so the uninstaller cannot
    // remove it now.
    platform::UniqueFile holder(CreateFileW(locked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder);

    const RunResult result =
        RunProgram(layout.uninstaller, L"\"" + layout.definition + L"\" /AUTO", layout.folder);

    ASSERT_TRUE(result.finished);
    // The locked file does not fail the run: the exit code is still 0, and the other files go.
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(platform::FileExists(locked));
    EXPECT_FALSE(platform::FileExists(JoinPath(layout.folder, L"sub\\b.txt")));
    // The handle is released before the restart, so nothing holds the file when the pending
    // deletion runs.
    holder.reset();

    const std::wstring wineboot = JoinPath(platform::SystemSystemFolder(), L"wineboot.exe");
    // wineboot -r performs Wine's restart, which carries out the deletions scheduled for the next
    // restart.
    const RunResult restart = RunProgram(wineboot, L"-r", L"C:\\");
    ASSERT_TRUE(restart.finished);
    EXPECT_FALSE(platform::FileExists(locked));
}

} // namespace
} // namespace zev::test
