// Install, then uninstall through the registered uninstall command: the machine is as it was before.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/codepage.h"
#include "core/text.h"
#include "harness/environment.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/machine_snapshot.h"
#include "harness/package.h"
#include "harness/registry_keys.h"
#include "harness/ui_driver.h"
#include "harness/waits.h"
#include "platform/file_system.h"
#include "platform/registry.h"

namespace zev::test {
namespace {

struct RoundTrip {
    std::wstring name;
    std::wstring root;       // everything the test puts on disk lies below it
    std::wstring folder;     // the program folder
    std::wstring outside;    // a folder with a file the install overwrites
    std::wstring existing;   // an existing folder the install adds a subfolder to
    std::wstring userKey;    // HKCU key with values of every kind the install changes
    std::wstring machineKey; // HKLM key the install creates deep below
    std::wstring doomedKey;  // HKLM key with values that the install deletes
};

// Builds every name from the one given name and puts the machine into a known state. Everything
// under root and all three keys are removed first, the HKLM keys in both registry views, so
// leftovers from an earlier run can neither fail the install nor show up as differences. It then
// writes the user's own files and values that the install overwrites, extends or deletes, so the
// uninstall has something to put back. For "ZEV Round Trip" the root is C:\zev-e2e\ZEV Round Trip,
// and the program folder lies two levels below it.
RoundTrip MakeRoundTrip(const std::wstring& name) {
    RoundTrip t;
    t.name = name;
    t.root = L"C:\\zev-e2e\\" + name;
    t.folder = JoinPath(t.root, L"Program\\Folder");
    t.outside = JoinPath(t.root, L"Outside");
    t.existing = JoinPath(t.root, L"Existing");
    // userKey and machineKey share a path but sit under different hives, so they never collide.
    t.userKey = L"Software\\ZEVTrip\\" + name;
    t.machineKey = L"Software\\ZEVTrip\\" + name;
    t.doomedKey = L"Software\\ZEVTripDoomed\\" + name;
    RemoveTree(t.root);
    MakeFolders(t.outside);
    MakeFolders(t.existing);
    platform::WriteFileBytes(JoinPath(t.outside, L"shared.txt"), "the user's own version");
    platform::WriteFileBytes(JoinPath(t.existing, L"kept.txt"), "already here");
    const RegistryView v = RegistryView::View64;
    platform::DeleteRegistryTree(HKEY_CURRENT_USER, t.userKey, v);
    platform::WriteRegistryString(HKEY_CURRENT_USER, t.userKey, L"Text", v, L"old text");
    // The binary, multi-string and 64-bit values are written as raw bytes with their types, so the
    // restore is checked for kinds other than text and DWORD. The install deletes all three.
    platform::WriteRegistryValue(HKEY_CURRENT_USER, t.userKey, L"Blob", v, {REG_BINARY, {1, 2, 0xFE, 0xFF}});
    platform::WriteRegistryValue(HKEY_CURRENT_USER, t.userKey, L"Multi", v,
                                 {REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}});
    platform::WriteRegistryValue(HKEY_CURRENT_USER, t.userKey, L"Big", v,
                                 {REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}});
    platform::WriteRegistryDword(HKEY_CURRENT_USER, t.userKey, L"Count", v, 7);
    // Both views are cleared, because a key left in either view by an earlier run would change
    // what the install finds.
    for (const RegistryView view : {RegistryView::View32, RegistryView::View64}) {
        platform::DeleteRegistryTree(HKEY_LOCAL_MACHINE, t.machineKey, view);
        platform::DeleteRegistryTree(HKEY_LOCAL_MACHINE, t.doomedKey, view);
    }
    // The doomed key exists only in the 32-bit view. The definition's DELETEKEY line has no
    // [64BIT] mark, and ExpectInstalled checks that view for the deletion.
    platform::WriteRegistryString(HKEY_LOCAL_MACHINE, t.doomedKey, L"Setting", RegistryView::View32,
                                  L"keep me");
    return t;
}

// Gives the package one file for each kind of copy: into the program folder, through a recursive
// folder, into a new subfolder of an existing folder, and over a user's file under OVERWRITE:1. It
// adds registry lines that create, change, add and delete, plus two shortcuts, so a single install
// makes every kind of change the uninstall must reverse.
void WritePackage(const TestPackage& package, const RoundTrip& t) {
    package.CopySetup();
    package.WriteFile(L"app.exe", "not really a program");
    package.WriteFile(L"docs\\guide.txt", "guide");
    package.WriteFile(L"docs\\deep\\more.txt", "more");
    package.WriteFile(L"shared.txt", "the program's version");
    package.WriteFile(L"data.txt", "data");
    // The definition names keys with the full hive name in front, while the platform calls take
    // the hive and the subkey apart.
    const std::wstring hklm = L"HKEY_LOCAL_MACHINE\\" + t.machineKey;
    const std::wstring hkcu = L"HKEY_CURRENT_USER\\" + t.userKey;
    package.WriteDefinition({
        L"<PROGRAMINFO>",
        L"NAME:" + t.name,
        L"VERSION:1.0",
        L"</PROGRAMINFO>",
        L"<INSTALL>",
        L"app.exe<TO><PROGRAMFOLDER>",
        L"docs\\*.*<RECURSIVE><TO><PROGRAMFOLDER>\\docs",
        L"data.txt<TO>" + t.existing + L"\\new\\data.txt",
        L"OVERWRITE:1",
        L"shared.txt<TO>" + t.outside + L"\\shared.txt",
        L"</INSTALL>",
        L"<REGISTRY>",
        L"CREATEKEY:" + hklm + L"\\Deep\\Er\\Est",
        L"SETKEYVALUE:" + hklm + L"\\Deep\\Er\\Est<VALUE>Text<TO>hello",
        L"SETKEYVALUE:" + hklm + L"\\Deep\\Er\\Est<VALUE>Number<TO>&H2A<TYPE>DWORD",
        L"SETKEYVALUE:" + hklm + L"\\Deep\\Er\\Est<VALUE>Expand<TO>%ProgramFiles%\\x",
        L"CREATEKEY:[64BIT]" + hklm + L"\\Native",
        L"SETKEYVALUE:" + hkcu + L"<VALUE>Text<TO>new text",
        L"SETKEYVALUE:" + hkcu + L"<VALUE>Count<TO>8<TYPE>DWORD",
        L"SETKEYVALUE:" + hkcu + L"<VALUE>Added<TO>added",
        L"DELETEVALUE:" + hkcu + L"<VALUE>Blob",
        L"DELETEVALUE:" + hkcu + L"<VALUE>Multi",
        L"DELETEVALUE:" + hkcu + L"<VALUE>Big",
        L"DELETEKEY:HKEY_LOCAL_MACHINE\\" + t.doomedKey,
        L"</REGISTRY>",
        L"<LINKS>",
        L"<PROGRAMFOLDER>\\app.exe <LOCATION>DESKTOPUSER <NAME>" + t.name + L" Desk",
        L"<PROGRAMFOLDER>\\app.exe <LOCATION>PROGRAMSALL\\" + t.name + L" <NAME>" + t.name + L" Menu",
        L"</LINKS>",
    });
}

// The snapshot covers the shortcut folders, where the two links land, plus the test's root, below
// which lie all the files it touches.
std::vector<std::wstring> Folders(const RoundTrip& t) {
    std::vector<std::wstring> folders = ShortcutFolders();
    folders.push_back(t.root);
    return folders;
}

// Checks one result of each kind of change, so a failed install shows up here rather than later as
// a list of snapshot differences.
void ExpectInstalled(const RoundTrip& t) {
    EXPECT_EQ(FileBytes(JoinPath(t.folder, L"docs\\deep\\more.txt")), "more");
    EXPECT_EQ(FileBytes(JoinPath(t.outside, L"shared.txt")), "the program's version");
    EXPECT_EQ(platform::ReadRegistryString(HKEY_CURRENT_USER, t.userKey, L"Text", RegistryView::View64),
              L"new text");
    EXPECT_FALSE(platform::ReadRegistryValue(HKEY_CURRENT_USER, t.userKey, L"Blob", RegistryView::View64));
    // Reads the 32-bit view, where MakeRoundTrip put the key that the definition deletes.
    EXPECT_FALSE(platform::RegistryKeyExists(HKEY_LOCAL_MACHINE, t.doomedKey, RegistryView::View32));
}

// Installs silently, runs the command the install registered, and requires the file and registry
// snapshot taken after uninstall to equal the one taken before install.
TEST(RoundTrip, QuietUninstallPutsTheMachineBack) {
    const RoundTrip t = MakeRoundTrip(L"ZEV Round Trip");
    TestPackage package(L"roundtrip-quiet");
    WritePackage(package, t);
    // The snapshot is taken after MakeRoundTrip and after the package is written, so the user's
    // own files and values belong to the state that must come back.
    const MachineSnapshot before = TakeSnapshot(Folders(t), SoftwareKeys());

    // /D= sets the folder that <PROGRAMFOLDER> stands for. It is quoted because the name has
    // spaces.
    const RunResult install = package.Run(L"/SILENT /D=\"" + t.folder + L"\"");
    ASSERT_TRUE(install.finished);
    // On failure, only the length of the setup's returned error text is streamed.
    ASSERT_EQ(install.exitCode, 0u) << ReturnErrorText().value_or(L"").size();
    ExpectInstalled(t);

    // Looks up the registered command by the name and version from the definition. An empty
    // program means none was found.
    const auto [program, arguments] = UninstallCommand(t.name + L" 1.0");
    ASSERT_FALSE(program.empty());
    const RunResult uninstall = RunProgram(program, arguments, L"C:\\");
    ASSERT_TRUE(uninstall.finished);
    EXPECT_EQ(uninstall.exitCode, 0u);
    // The program folder may still be going away after the exit code arrives, so the test waits
    // for it before taking the snapshot.
    EXPECT_TRUE(WaitUntilGone(JoinPath(t.root, L"Program")));

    const std::vector<std::wstring> differences =
        Differences(before, TakeSnapshot(Folders(t), SoftwareKeys()));
    // Each difference becomes its own failure, so one run lists every file or key that was left
    // behind or lost.
    for (const std::wstring& difference : differences)
        ADD_FAILURE() << std::string(difference.begin(), difference.end());
    // Names the overwrite case directly: the user's version must come back from its backup.
    EXPECT_EQ(FileBytes(JoinPath(t.outside, L"shared.txt")), "the user's own version");
}

// Runs the same round trip through the UninstallString command, which asks before removing. The
// test answers the question window, confirms the result window, and then compares the snapshots.
TEST(RoundTrip, InteractiveUninstallPutsTheMachineBack) {
    const RoundTrip t = MakeRoundTrip(L"ZEV Round Ask");
    TestPackage package(L"roundtrip-ask");
    WritePackage(package, t);
    const MachineSnapshot before = TakeSnapshot(Folders(t), SoftwareKeys());
    const RunResult install = package.Run(L"/SILENT /D=\"" + t.folder + L"\"");
    ASSERT_TRUE(install.finished);
    ASSERT_EQ(install.exitCode, 0u);

    // Names the value to read, where the quiet test takes the default.
    const auto [program, arguments] = UninstallCommand(t.name + L" 1.0", L"UninstallString");
    ASSERT_FALSE(program.empty());
    RunningProgram uninstaller(program, arguments, L"C:\\");
    // Windows are found by the uninstaller's process id as well as their title, so a window of
    // another program is never pressed.
    HWND question = WaitForWindow(uninstaller.ProcessId(), L"Uninstall");
    ASSERT_NE(question, nullptr);
    Screenshot(question, L"roundtrip-question");
    // The ampersand is part of the button text as Windows stores it, and marks the access key.
    ASSERT_TRUE(PressButton(question, L"&Yes"));
    HWND result = WaitForWindowSaying(uninstaller.ProcessId(), L"Uninstall", L"successfully removed");
    ASSERT_NE(result, nullptr);
    Screenshot(result, L"roundtrip-result");
    ASSERT_TRUE(PressButton(result, L"OK"));
    // The result box keeps the uninstaller running, so the wait starts only after OK is pressed.
    // It gives up after 30000 milliseconds.
    ASSERT_TRUE(uninstaller.Wait(30000));
    EXPECT_EQ(uninstaller.ExitCode(), 0u);
    EXPECT_TRUE(WaitUntilGone(JoinPath(t.root, L"Program")));

    for (const std::wstring& difference : Differences(before, TakeSnapshot(Folders(t), SoftwareKeys())))
        ADD_FAILURE() << std::string(difference.begin(), difference.end());
}

// A component two programs install stays until the second of them is removed.
TEST(RoundTrip, SharedComponentStaysUntilTheLastUninstall) {
    const std::wstring shared = L"C:\\Program Files (x86)\\Common Files\\ZEVSharedTrip\\zvtrip.dll";
    // Removes the component and its count first, so that the counts below start from nothing.
    RemoveTree(L"C:\\Program Files (x86)\\Common Files\\ZEVSharedTrip");
    // Under kSharedDlls the component's full path is the value name, and the value holds its use
    // count.
    platform::DeleteRegistryValue(HKEY_LOCAL_MACHINE, kSharedDlls, shared, RegistryView::View32);
    std::vector<std::wstring> names;
    // Two programs with different names install the same file. name.substr(11) drops "ZEV Shared
    // ", so the packages are roundtrip-one and roundtrip-two.
    for (const std::wstring name : {L"ZEV Shared One", L"ZEV Shared Two"}) {
        TestPackage package(L"roundtrip-" + ToLower(name.substr(11)));
        package.CopySetup();
        ASSERT_TRUE(PlaceFixture(L"comp_1_0.dll", package.Path(L"zvtrip.dll")));
        package.WriteDefinition({L"<PROGRAMINFO>", L"NAME:" + name, L"VERSION:1.0", L"</PROGRAMINFO>",
                                 L"<INSTALL>", L"zvtrip.dll<TO><&H2B>\\ZEVSharedTrip\\zvtrip.dll",
                                 L"</INSTALL>"});
        const std::wstring folder = L"C:\\zev-e2e\\" + name;
        RemoveTree(folder);
        const RunResult install = package.Run(L"/SILENT /D=\"" + folder + L"\"");
        ASSERT_TRUE(install.finished);
        ASSERT_EQ(install.exitCode, 0u);
        names.push_back(name);
    }
    // Each install adds one to the count, so two installs starting from no value give 2.
    EXPECT_EQ(platform::ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, shared, RegistryView::View32), 2u);

    // Uninstalls in install order. After the first uninstall the count still covers the file, so
    // the file must exist only while i is 0.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto [program, arguments] = UninstallCommand(names[i] + L" 1.0");
        ASSERT_FALSE(program.empty());
        const RunResult uninstall = RunProgram(program, arguments, L"C:\\");
        ASSERT_TRUE(uninstall.finished);
        EXPECT_EQ(uninstall.exitCode, 0u);
        EXPECT_EQ(platform::FileExists(shared), i == 0) << "after uninstall " << i + 1;
    }
    // The last uninstall removes the count value itself rather than leaving it at zero.
    EXPECT_FALSE(platform::ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, shared, RegistryView::View32));
}

// Names the ANSI code page cannot hold, and "%", go in and come out whole; no character becomes a
// wildcard, so a file that only looks alike in the ANSI code page stays. The definition reaches such a
// folder through an environment token; a file overwritten there comes back from its backup.
TEST(RoundTrip, NamesOutsideTheAnsiCodePage) {
    const std::wstring name = L"ZEV Names Trip";
    const std::wstring root = L"C:\\zev-e2e\\Names 中文 Ελληνικά";
    // The program folder's name holds a percent sign and %TEMP%, which must reach the disk as
    // written, not expanded.
    const std::wstring folder = JoinPath(root, L"Café 100% %TEMP% 程序");
    const std::wstring outside = L"C:\\zev-e2e\\NamesTripOutside";
    const std::wstring kept = L"C:\\zev-e2e\\NamesTrip Ωκ 中";
    // All three folders are removed and recreated, so the snapshot starts with only the user's
    // files in them.
    RemoveTree(root);
    RemoveTree(outside);
    RemoveTree(kept);
    MakeFolders(outside);
    MakeFolders(kept);
    // ab.txt has a two-letter name next to the two-character 中文.txt that the install copies here.
    // If that name were turned into wildcards during removal, ab.txt would match and go with it.
    platform::WriteFileBytes(JoinPath(outside, L"ab.txt"), "the user's two-letter file");
    platform::WriteFileBytes(JoinPath(kept, L"old ψ.txt"), "the user's original");
    // The variable is set in this process so that the setup it starts inherits it and can expand
    // <%ZEVNAMESKEPT%> to the kept folder.
    SetEnvironmentVariableW(L"ZEVNAMESKEPT", kept.c_str());
    // KEEPLOGFILE keeps the log after install, so an old log is removed first and the lines read
    // below come from this run.
    platform::DeleteFilePath(LogPath(L"ZEVNamesTrip"));

    TestPackage package(L"roundtrip-names");
    package.CopySetup();
    // The names use Greek, accented and CJK characters, percent signs and a token-like %PATH%. One
    // of them sits in a subfolder, so the recursive copy is covered too.
    const std::pair<const wchar_t*, const char*> docs[] = {{L"Ωμέγα.txt", "omega"},
                                                           {L"résumé 50%.txt", "resume"},
                                                           {L"%PATH%.txt", "path"},
                                                           {L"子目录 Ψ\\中文.txt", "nested"}};
    for (const auto& [relative, bytes] : docs)
        package.WriteFile(JoinPath(L"docs", relative), bytes);
    package.WriteFile(L"names\\中文.txt", "two characters");
    package.WriteFile(L"over\\old ψ.txt", "the program's version");
    package.WriteDefinition({L"<PROGRAMINFO>", L"NAME:" + name, L"VERSION:1.0", L"</PROGRAMINFO>",
                             L"<MISCELLANEOUS>", L"KEEPLOGFILE:1", L"</MISCELLANEOUS>", L"<INSTALL>",
                             L"docs\\*.*<RECURSIVE><TO><PROGRAMFOLDER>\\docs", L"names\\*.*<TO>" + outside,
                             L"OVERWRITE:1", L"over\\*.*<TO><%ZEVNAMESKEPT%>", L"</INSTALL>"});
    std::vector<std::wstring> folders = ShortcutFolders();
    // The snapshot covers the shortcut folders and all three test folders, so both stray copies
    // and lost user files show up.
    folders.insert(folders.end(), {root, outside, kept});
    const MachineSnapshot before = TakeSnapshot(folders, SoftwareKeys());

    const RunResult install = package.Run(L"/SILENT /D=\"" + folder + L"\"");
    ASSERT_TRUE(install.finished);
    ASSERT_EQ(install.exitCode, 0u) << WideToUtf8(ReturnErrorText().value_or(L""));
    for (const auto& [relative, bytes] : docs)
        EXPECT_EQ(FileBytes(JoinPath(folder, JoinPath(L"docs", relative))), bytes) << WideToUtf8(relative);
    EXPECT_EQ(FileBytes(JoinPath(outside, L"中文.txt")), "two characters");
    // The overwritten file now holds the program's version. After uninstall it must hold the
    // user's version again.
    EXPECT_EQ(FileBytes(JoinPath(kept, L"old ψ.txt")), "the program's version");
    // The uninstall file and the log keep the names as they are.
    const std::string uninstallFile = FileBytes(JoinPath(folder, L"ZEVun.dat"));
    // Both the uninstall file and the log start with the UTF-8 byte order mark, so the names are
    // stored without the ANSI code page.
    EXPECT_TRUE(uninstallFile.starts_with("\xEF\xBB\xBF"));
    // The full path with 中文 must appear unchanged in the uninstall file's text.
    EXPECT_NE(TextFromFileBytes(uninstallFile).find(JoinPath(outside, L"中文.txt")), std::wstring::npos);
    const std::wstring logPath = LogPath(L"ZEVNamesTrip");
    EXPECT_TRUE(FileBytes(logPath).starts_with("\xEF\xBB\xBF"));
    const std::vector<std::wstring> log = LogLines(logPath);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), L"INSTALLATION LOG FILE FOR ZEV Names Trip 1.0");
    // Contains finds the line anywhere in the log, not at a fixed position.
    EXPECT_TRUE(Contains(log, L"Installation Destination: " + folder));

    const auto [program, arguments] = UninstallCommand(name + L" 1.0");
    ASSERT_FALSE(program.empty());
    const RunResult uninstall = RunProgram(program, arguments, L"C:\\");
    ASSERT_TRUE(uninstall.finished);
    EXPECT_EQ(uninstall.exitCode, 0u);
    // The root holds only the program folder, so the whole root must go.
    EXPECT_TRUE(WaitUntilGone(root)) << "the uninstaller or its folder stays";

    for (const std::wstring& difference : Differences(before, TakeSnapshot(folders, SoftwareKeys())))
        ADD_FAILURE() << WideToUtf8(difference);
    EXPECT_EQ(FileBytes(JoinPath(outside, L"ab.txt")), "the user's two-letter file");
    EXPECT_EQ(FileBytes(JoinPath(kept, L"old ψ.txt")), "the user's original");
    // Removes the log and deletes the variable (a null value removes it), so later tests see
    // neither.
    platform::DeleteFilePath(LogPath(L"ZEVNamesTrip"));
    SetEnvironmentVariableW(L"ZEVNAMESKEPT", nullptr);
}

// An old value whose text reads like a statement comes back as it was, and is not carried out.
TEST(RoundTrip, OldTextThatReadsLikeAStatement) {
    const std::wstring name = L"ZEV Statement Text";
    const std::wstring key = L"Software\\ZEVStatementText";
    // The old value's text holds a DELETEKEY line aimed at the Keep key. If the uninstall file
    // read that text back as a statement, the uninstall would delete the Keep key.
    const std::wstring oldText = L"x DELETEKEY:HKEY_CURRENT_USER\\" + key + L"\\Keep";
    const RegistryView v = RegistryView::View32;
    platform::DeleteRegistryTree(HKEY_CURRENT_USER, key, v);
    // Both keys are written in the 32-bit view, which every read below also uses.
    platform::WriteRegistryString(HKEY_CURRENT_USER, key + L"\\App", L"Setting", v, oldText);
    platform::WriteRegistryString(HKEY_CURRENT_USER, key + L"\\Keep", L"Mine", v, L"keep me");
    const std::wstring folder = L"C:\\zev-e2e\\" + name;
    RemoveTree(folder);
    TestPackage package(L"roundtrip-statement-text");
    package.CopySetup();
    package.WriteFile(L"app.exe", "app");
    package.WriteDefinition({L"<PROGRAMINFO>", L"NAME:" + name, L"VERSION:1.0", L"</PROGRAMINFO>",
                             L"<INSTALL>", L"app.exe<TO><PROGRAMFOLDER>", L"</INSTALL>", L"<REGISTRY>",
                             L"SETKEYVALUE:HKEY_CURRENT_USER\\" + key + L"\\App<VALUE>Setting<TO>new",
                             L"</REGISTRY>"});

    const RunResult install = package.Run(L"/SILENT /D=\"" + folder + L"\"");
    ASSERT_TRUE(install.finished);
    ASSERT_EQ(install.exitCode, 0u);
    EXPECT_EQ(platform::ReadRegistryString(HKEY_CURRENT_USER, key + L"\\App", L"Setting", v), L"new");

    const auto [program, arguments] = UninstallCommand(name + L" 1.0");
    ASSERT_FALSE(program.empty());
    const RunResult uninstall = RunProgram(program, arguments, L"C:\\");
    ASSERT_TRUE(uninstall.finished);
    EXPECT_EQ(uninstall.exitCode, 0u);
    // The old text must come back with every character, and the Keep key must still hold its
    // value.
    EXPECT_EQ(platform::ReadRegistryString(HKEY_CURRENT_USER, key + L"\\App", L"Setting", v), oldText);
    EXPECT_EQ(platform::ReadRegistryString(HKEY_CURRENT_USER, key + L"\\Keep", L"Mine", v), L"keep me");
    platform::DeleteRegistryTree(HKEY_CURRENT_USER, key, v);
}

// A shared count stored as text counts as its number, at install and at uninstall.
TEST(RoundTrip, SharedCountStoredAsText) {
    const std::wstring shared = L"C:\\Program Files (x86)\\Common Files\\ZEVTextCount\\zvtext.dll";
    const std::wstring name = L"ZEV Text Count";
    RemoveTree(platform::FolderOf(shared));
    // The component already exists before this install, and its count is stored as the string "1"
    // rather than a DWORD.
    ASSERT_TRUE(PlaceFixture(L"comp_1_0.dll", shared));
    platform::WriteRegistryString(HKEY_LOCAL_MACHINE, kSharedDlls, shared, RegistryView::View32, L"1");
    TestPackage package(L"roundtrip-text-count");
    package.CopySetup();
    ASSERT_TRUE(PlaceFixture(L"comp_1_0.dll", package.Path(L"zvtext.dll")));
    package.WriteDefinition({L"<PROGRAMINFO>", L"NAME:" + name, L"VERSION:1.0", L"</PROGRAMINFO>",
                             L"<INSTALL>", L"zvtext.dll<TO><&H2B>\\ZEVTextCount\\zvtext.dll", L"</INSTALL>"});
    const std::wstring folder = L"C:\\zev-e2e\\" + name;
    RemoveTree(folder);

    const RunResult install = package.Run(L"/SILENT /D=\"" + folder + L"\"");
    ASSERT_TRUE(install.finished);
    ASSERT_EQ(install.exitCode, 0u);
    // The text count of 1 plus this install gives 2.
    EXPECT_EQ(platform::ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, shared, RegistryView::View32), 2u);

    const auto [program, arguments] = UninstallCommand(name + L" 1.0");
    ASSERT_FALSE(program.empty());
    const RunResult uninstall = RunProgram(program, arguments, L"C:\\");
    ASSERT_TRUE(uninstall.finished);
    EXPECT_EQ(uninstall.exitCode, 0u);
    // One owner remains, so the file must stay and the count must drop back to 1.
    EXPECT_TRUE(platform::FileExists(shared)) << "the earlier owner's component went";
    EXPECT_EQ(platform::ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, shared, RegistryView::View32), 1u);
    // Removes what the test placed, so the shared location and its count are empty for other
    // tests.
    platform::DeleteRegistryValue(HKEY_LOCAL_MACHINE, kSharedDlls, shared, RegistryView::View32);
    RemoveTree(platform::FolderOf(shared));
}

} // namespace
} // namespace zev::test
