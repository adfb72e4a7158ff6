// A failed install undoes what it recorded, each record once: installed files and components, the
// folders it made, the files it replaced (system files included), registry values, shortcuts and the
// entry in the list of installed programs. The failure notice's keep-log box decides about the log.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/text.h"
#include "harness/definition_text.h"
#include "harness/environment.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/machine_snapshot.h"
#include "harness/package.h"
#include "harness/registry_keys.h"
#include "harness/ui_driver.h"
#include "harness/waits.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/registry.h"

namespace zev::test {
namespace {

constexpr wchar_t kRegisteredKey[] = L"Software\\ZEVTest\\Registered";
constexpr RegistryView kUserView = RegistryView::View64;
constexpr RegistryView kCountView = RegistryView::View32;

std::string Fixture(const std::wstring& name) {
    return FileBytes(JoinPath(FixtureFolder(), name));
}

// A component already on the machine: its file, its registration (as the test component records it)
// and, when given, its shared count.
void PlaceComponent(const std::wstring& path, const std::wstring& fixture, std::optional<DWORD> count) {
    platform::SetAttributes(path, FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(PlaceFixture(fixture, path));
    platform::WriteRegistryString(HKEY_CURRENT_USER, kRegisteredKey, platform::NameOf(path), kUserView,
                                  L"1.0.0.0");
    platform::DeleteRegistryValue(HKEY_LOCAL_MACHINE, kSharedDlls, path, kCountView);
    if (count)
        platform::WriteRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, path, kCountView, *count);
}

std::optional<std::wstring> Registered(const std::wstring& path) {
    return platform::ReadRegistryString(HKEY_CURRENT_USER, kRegisteredKey, platform::NameOf(path), kUserView);
}

std::optional<DWORD> SharedCount(const std::wstring& path) {
    return platform::ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, path, kCountView);
}

std::wstring FreshFolder(const std::wstring& name) {
    const std::wstring folder = L"C:\\zev-e2e\\" + name;
    RemoveTree(folder);
    return folder;
}

std::wstring SilentlyTo(const std::wstring& folder) {
    return L"/SILENT /D=\"" + folder + L"\"";
}

// The copy of a newer component fails after the older one was backed up and deleted (unregistering the
// older one takes the new file away): the older one is put back at once, registered as before, and the
// install goes on (error mode 0) or is rolled back (error mode 1).
TEST(Rollback, CopyFailingAfterTheDeletePutsTheOriginalBack) {
    const std::string original = Fixture(L"comp_vanish.dll");
    for (const int mode : {0, 1}) {
        SCOPED_TRACE("error mode " + std::to_string(mode));
        const std::wstring n = std::to_wstring(mode);
        const std::wstring file = L"zvvanish" + n + L".dll";
        const std::wstring root = L"C:\\Program Files (x86)\\Common Files\\ZEVVanish" + n;
        const std::wstring target = JoinPath(root, file);
        RemoveTree(root);
        PlaceComponent(target, L"comp_vanish.dll", std::nullopt);
        TestPackage package(L"rollback-vanish" + n);
        package.CopySetup();
        package.WriteFile(file, Fixture(L"comp_2_0.dll"));
        package.WriteFile(L"hello.txt", "hello");
        package.WriteDefinition(
            DefinitionLines({L"Vanish " + n,
                             {L"ERRORGENERATE:" + n, file + L"<TO><&H2B>\\ZEVVanish" + n + L"\\" + file,
                              L"ERRORGENERATE:1", L"hello.txt<TO><PROGRAMFOLDER>"}}));
        const std::wstring folder = FreshFolder(L"Vanish" + n);
        const ScopedEnvironment vanish(L"ZEV_TEST_VANISH", package.Path(file));

        const RunResult result = package.Run(SilentlyTo(folder));

        ASSERT_TRUE(result.finished);
        ASSERT_FALSE(platform::FileExists(package.Path(file))) << "the new file did not vanish";
        EXPECT_EQ(result.exitCode, mode == 0 ? 0u : 3u) << ReturnErrorText().value_or(L"").size();
        EXPECT_TRUE(FileBytes(target) == original) << "the original component is not in place";
        EXPECT_EQ(Registered(target), L"1.0.0.0");
        EXPECT_FALSE(SharedCount(target));
        EXPECT_EQ(platform::FolderExists(folder), mode == 0);
        EXPECT_FALSE(platform::FolderExists(JoinPath(folder, L"SystemFileBackups")));
        RemoveTree(root);
    }
}

// System files replaced by newer versions in this run come back when the install fails later, with
// their registration and their count, and the run's backup folder goes with its parent, whether setup made
// the program folder or it was there before (then it is left as it was, empty): however many backups the
// run took.
TEST(Rollback, SystemFilesReplacedInThisRunComeBack) {
    const std::string original = Fixture(L"comp_1_0.dll");
    struct Case {
        const wchar_t* name;
        int files;
        bool folderThere;
    };
    for (const Case& c : {Case{L"SystemBack", 1, false}, Case{L"SystemBackTwo", 2, true}}) {
        SCOPED_TRACE(testing::Message() << "files: " << c.files);
        TestPackage package(std::wstring(L"rollback-") + c.name);
        package.CopySetup();
        std::vector<std::wstring> install;
        std::vector<std::wstring> targets;
        for (int n = 1; n <= c.files; ++n) {
            const std::wstring file = L"zvsysback" + std::to_wstring(n) + L".dll";
            targets.push_back(JoinPath(SystemFolder32(), file));
            PlaceComponent(targets.back(), L"comp_1_0.dll", 1);
            package.WriteFile(file, Fixture(L"comp_2_0.dll"));
            install.push_back(file + L"<TO><SYSTEMFOLDER32BIT>\\" + file);
        }
        package.WriteFile(L"hello.txt", "hello");
        install.push_back(L"hello.txt<TO><PROGRAMFOLDER>");
        install.push_back(L"missing.txt<TO><PROGRAMFOLDER>");
        package.WriteDefinition(
            DefinitionLines({std::wstring(L"System Back ") + std::to_wstring(c.files), install}));
        const std::wstring folder = FreshFolder(c.name);
        if (c.folderThere)
            MakeFolders(folder);

        const RunResult result = package.Run(SilentlyTo(folder));

        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 3u);
        for (const std::wstring& target : targets) {
            EXPECT_TRUE(FileBytes(target) == original) << "the original component is not in place";
            EXPECT_EQ(Registered(target), L"1.0.0.0");
            EXPECT_EQ(SharedCount(target), 1u);
            platform::DeleteFilePath(target);
            platform::DeleteRegistryValue(HKEY_LOCAL_MACHINE, kSharedDlls, target, kCountView);
        }
        EXPECT_EQ(platform::FolderExists(folder), c.folderThere);
        EXPECT_EQ(FolderEntries(folder), std::vector<std::wstring>{});
        RemoveTree(folder);
    }
}

// A failure after the links, the registry and the entry in the list of installed programs were written,
// but before the uninstall information exists: the program folder is replaced by a file while the gated
// component holds the file phase, so that the uninstall information cannot be written. Everything the
// install did is undone.
TEST(Rollback, LateFailureUndoesRegistryLinksAndTheEntry) {
    const std::wstring root = FreshFolder(L"LateFailure");
    const std::wstring folder = JoinPath(root, L"Program");
    const std::wstring outside = JoinPath(root, L"Outside");
    const std::wstring gated = JoinPath(root, L"Gate\\zvlategate.dll");
    const std::wstring userKey = L"Software\\ZEVLateFailure";
    MakeFolders(outside);
    platform::WriteFileBytes(JoinPath(outside, L"kept.txt"), "the user's");
    platform::DeleteRegistryTree(HKEY_CURRENT_USER, userKey, kUserView);
    platform::WriteRegistryString(HKEY_CURRENT_USER, userKey, L"Old", kUserView, L"before");
    platform::DeleteRegistryTree(HKEY_LOCAL_MACHINE, userKey, RegistryView::View32);
    platform::CreateRegistryKey(HKEY_CURRENT_USER, kRegisteredKey, kUserView);
    TestPackage package(L"rollback-late");
    package.CopySetup();
    package.WriteFile(L"hello.txt", "hello");
    package.WriteFile(L"tool.txt", "tool");
    package.WriteFile(L"zvlategate.dll", Fixture(L"comp_gate.dll"));
    const std::wstring user = L"HKEY_CURRENT_USER\\" + userKey;
    package.WriteDefinition(DefinitionLines(
        {L"ZEV Late Failure",
         {L"hello.txt<TO><PROGRAMFOLDER>", L"tool.txt<TO>" + outside + L"\\tool.txt",
          L"zvlategate.dll<TO>" + gated},
         {L"TASKSCHEDULERITEM:CREATE", L"TaskName:ZEV Late Task", L"TaskFolder:\\ZEV Late Failure",
          L"ActionEXE:C:\\windows\\notepad.exe", L"/TASKSCHEDULERITEM"},
         {L"SETKEYVALUE:" + user + L"<VALUE>Old<TO>after",
          L"SETKEYVALUE:" + user + L"<VALUE>Path<TO><PROGRAMFOLDER>",
          L"CREATEKEY:HKEY_LOCAL_MACHINE\\" + userKey + L"\\Deep\\Er"},
         {outside + L"\\tool.txt <LOCATION>DESKTOPUSER <NAME>ZEV Late Tool",
          outside + L"\\tool.txt <LOCATION>" + root + L"\\Links\\Sub <NAME>Late Tool"}}));
    std::vector<std::wstring> places = ShortcutFolders();
    places.push_back(root);
    // The keys the install writes to.
    const std::vector<RegistryArea> keys = {{HKEY_CURRENT_USER, L"HKCU", userKey, kUserView},
                                            {HKEY_CURRENT_USER, L"HKCU", kRegisteredKey, kUserView},
                                            {HKEY_LOCAL_MACHINE, L"HKLM", userKey, RegistryView::View32},
                                            {HKEY_LOCAL_MACHINE, L"HKLM",
                                             L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                                             RegistryView::View32},
                                            {HKEY_LOCAL_MACHINE, L"HKLM", kSharedDlls, kCountView}};
    const MachineSnapshot before = TakeSnapshot(places, keys);
    DeleteReturnError();

    RegistrationGate gate;
    RunningProgram setup(package.SetupPath(), SilentlyTo(folder), package.Folder());
    ASSERT_TRUE(setup.Started());
    ASSERT_TRUE(WaitForFile(gated, 30000));
    const std::wstring moved = folder + L" moved";
    ASSERT_TRUE(MoveFileW(folder.c_str(), moved.c_str()));
    platform::WriteFileBytes(folder, "in the way");
    gate.Open();
    ASSERT_TRUE(setup.Wait(60000));

    EXPECT_EQ(setup.ExitCode(), 28u);
    EXPECT_EQ(ReturnErrorText(), L"An error occurred while trying to install.");
    // The task the install created is gone with its folder (the scheduler's own files, looked for without
    // the 32-bit view of the system folder).
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(GetFileAttributesW((std::wstring(system) + L"\\Tasks\\ZEV Late Failure").c_str()),
              INVALID_FILE_ATTRIBUTES);
    platform::DeleteFilePath(folder);
    RemoveTree(moved);
    for (const std::wstring& difference : Differences(before, TakeSnapshot(places, keys)))
        ADD_FAILURE() << std::string(difference.begin(), difference.end());
}

// With error mode 0 a folder path that cannot be made to its end is passed over; the folders made on
// the way are recorded, so the uninstaller removes them.
TEST(CreatedFolders, EachIsRecordedAsItIsMade) {
    const std::wstring folder = FreshFolder(L"FolderRecord");
    TestPackage package(L"folders-record");
    package.CopySetup();
    package.WriteFile(L"hello.txt", "hello");
    package.WriteDefinition(
        DefinitionLines({L"Folder Record",
                         {L"ERRORGENERATE:0", L"hello.txt<TO><PROGRAMFOLDER>\\made\\bad|name\\hello.txt",
                          L"ERRORGENERATE:1", L"hello.txt<TO><PROGRAMFOLDER>"}}));

    const RunResult install = package.Run(SilentlyTo(folder));
    ASSERT_TRUE(install.finished);
    ASSERT_EQ(install.exitCode, 0u);
    ASSERT_TRUE(platform::FolderExists(JoinPath(folder, L"made")));

    const RunResult uninstall =
        RunProgram(JoinPath(folder, L"Uninstall-FolderRecord.exe"),
                   platform::QuotedPath(JoinPath(folder, L"ZEVun.dat")) + L" /AUTO", L"C:\\");
    ASSERT_TRUE(uninstall.finished);
    EXPECT_EQ(uninstall.exitCode, 0u);
    EXPECT_FALSE(platform::FolderExists(JoinPath(folder, L"made")));
    EXPECT_TRUE(WaitUntilGone(folder));
}

// After a failed install into a folder setup made, the log waits in that folder for the notice's
// answer: kept, it stays there alone; not kept, the folder goes too. Either way the rollback ran once: a
// component that was on the machine before keeps its file, its registration and its count.
TEST(FailureNotice, KeepLogChoiceInAFolderSetupMade) {
    const std::string component = Fixture(L"comp_1_0.dll");
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        const std::wstring name = keep ? L"Notice Keep Made" : L"Notice Drop Made";
        const std::wstring tag = keep ? L"keep" : L"drop";
        const std::wstring folder = FreshFolder(L"Notice Made " + tag);
        const std::wstring file = L"zvnotice" + tag + L".dll";
        const std::wstring shared = L"C:\\Program Files (x86)\\Common Files\\ZEVNotice\\" + file;
        PlaceComponent(shared, L"comp_1_0.dll", 1);
        TestPackage package(L"notice-" + tag);
        package.CopySetup();
        package.WriteFile(L"hello.txt", "hello");
        package.WriteFile(file, component);
        package.WriteDefinition(
            DefinitionLines({name,
                             {L"hello.txt<TO><PROGRAMFOLDER>", file + L"<TO><&H2B>\\ZEVNotice\\" + file,
                              L"missing.txt<TO><PROGRAMFOLDER>"},
                             {},
                             {},
                             {},
                             {L"GUITYPE:CLASSIC"}}));
        // The log cannot lie in the temporary folder, where the package lies: it goes to the program folder.
        const std::wstring blocked = LogPath(name);
        RemoveTree(blocked);
        MakeFolders(blocked);

        RunningProgram setup(package.SetupPath(), L"", package.Folder());
        HWND window = WaitForWindow(setup.ProcessId(), name + L" 1.0 Setup Program");
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(InstallIntoNewFolder(setup.ProcessId(), window, folder));
        HWND notice = WaitForWindow(setup.ProcessId(), L"Notice");
        ASSERT_NE(notice, nullptr);
        const std::vector<Control> answers = ControlsOf(notice);
        const Control* keepBox = FindControl(answers, L"Don't remove Installation LOG file");
        ASSERT_NE(keepBox, nullptr);
        EXPECT_TRUE(keepBox->visible);
        SetCheck(keepBox->handle, keep);
        ASSERT_TRUE(ClickButton(notice, L"OK"));
        ASSERT_TRUE(setup.Wait(30000));

        EXPECT_EQ(setup.ExitCode(), 3u);
        const std::wstring log = JoinPath(folder, platform::NameOf(blocked));
        if (keep)
            EXPECT_EQ(FolderEntries(folder), std::vector<std::wstring>{log});
        else
            EXPECT_FALSE(platform::FolderExists(folder));
        EXPECT_TRUE(FileBytes(shared) == component) << "the component is not in place";
        EXPECT_EQ(Registered(shared), L"1.0.0.0");
        EXPECT_EQ(SharedCount(shared), 1u);
        RemoveTree(blocked);
        RemoveTree(folder);
    }
}

} // namespace
} // namespace zev::test
