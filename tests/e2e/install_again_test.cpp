// Installing again from the classic window after it went back because files of the package were
// already in the chosen folder: the new attempt starts from the window's first state, so everything goes
// to the folder chosen then and nothing to the first one.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/text.h"
#include "harness/definition_text.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/package.h"
#include "harness/shell_link_reader.h"
#include "harness/ui_driver.h"
#include "harness/waits.h"
#include "platform/file_system.h"
#include "platform/registry.h"

namespace zev::test {
namespace {

TEST(InstallAgain, AnotherFolderAfterFilesAlreadyThere) {
    const std::wstring root = L"C:\\zev-e2e\\InstallAgain";
    const std::wstring first = JoinPath(root, L"First");
    const std::wstring second = JoinPath(root, L"Second");
    const std::wstring links = JoinPath(root, L"Links");
    const std::wstring userKey = L"Software\\ZEVInstallAgain";
    RemoveTree(root);
    MakeFolders(first);
    // A file named like the package's hello.txt in the first folder is what makes setup show the
    // "already exist" notice, and its different contents let the final checks prove it was never
    // overwritten.
    platform::WriteFileBytes(JoinPath(first, L"hello.txt"), "the user's own hello");
    // The key is deleted up front so the Folder value read at the end can only have been written
    // by this run.
    platform::DeleteRegistryTree(HKEY_CURRENT_USER, userKey, RegistryView::View64);
    TestPackage package(L"install-again");
    package.CopySetup();
    package.WriteFile(L"hello.txt", "hello from the package");
    package.WriteFile(L"app.txt", "app");
    package.WriteDefinition(
        DefinitionLines({L"Install Again",
                         {L"hello.txt<TO><PROGRAMFOLDER>", L"app.txt<TO><PROGRAMFOLDER>\\bin\\app.txt"},
                         {},
                         {L"CREATEKEY:HKEY_CURRENT_USER\\" + userKey,
                          L"SETKEYVALUE:HKEY_CURRENT_USER\\" + userKey + L"<VALUE>Folder<TO><PROGRAMFOLDER>"},
                         {L"<PROGRAMFOLDER>\\bin\\app.txt <LOCATION>" + links + L" <NAME>Again App"},
                         {L"GUITYPE:CLASSIC"}}));

    // An empty command line means no /SILENT, so setup shows its classic window for the test to
    // drive.
    RunningProgram setup(package.SetupPath(), L"", package.Folder());
    HWND window = WaitForWindow(setup.ProcessId(), L"Install Again 1.0 Setup Program");
    ASSERT_NE(window, nullptr);
    const std::vector<Control> controls = ControlsOf(window);
    // The first Edit control in the window is taken as the folder box and receives the first
    // folder.
    const Control* box = FindControlByClass(controls, L"Edit");
    ASSERT_NE(box, nullptr);
    SetText(box->handle, first);
    // The button caption holds a CR LF line break, and the match includes it.
    ASSERT_TRUE(ClickButton(window, L"Install\r\nNow!"));
    HWND notice = WaitForWindow(setup.ProcessId(), L"Notice");
    ASSERT_NE(notice, nullptr);
    // Only the opening words of the notice are matched, so later wording may change without
    // breaking the test.
    EXPECT_NE(StaticTexts(notice).find(L"One or more of the files that need to be installed already exist"),
              std::wstring::npos);
    ASSERT_TRUE(ClickButton(notice, L"OK"));
    // The window is back for another folder.
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(window) && IsWindowEnabled(window); }, 20000));
    // The second folder does not exist at this point, because the whole root was removed and only
    // the first folder was recreated.
    ASSERT_TRUE(InstallIntoNewFolder(setup.ProcessId(), window, second));
    HWND success = WaitForWindow(setup.ProcessId(), L"Install Successful");
    ASSERT_NE(success, nullptr);
    ASSERT_TRUE(ClickButton(success, L"OK"));
    // Setup gets up to 30000 ms to exit after the success dialog closes, and a clean run must exit
    // with 0.
    ASSERT_TRUE(setup.Wait(30000));
    EXPECT_EQ(setup.ExitCode(), 0u);

    // Everything in the second folder, and everything pointing there.
    EXPECT_EQ(FileBytes(JoinPath(second, L"hello.txt")), "hello from the package");
    EXPECT_EQ(FileBytes(JoinPath(second, L"bin\\app.txt")), "app");
    EXPECT_TRUE(platform::FileExists(JoinPath(second, L"Uninstall-InstallAgain.exe")));
    // A missing record reads as an empty string, so the checks below fail as expectations instead
    // of stopping on an empty optional.
    const std::wstring record = ReadAnsiFile(JoinPath(second, L"ZEVun.dat")).value_or(L"");
    EXPECT_NE(record.find(JoinPath(second, L"bin\\app.txt")), std::wstring::npos);
    // No path in the uninstall record may name the first folder.
    EXPECT_EQ(record.find(first), std::wstring::npos);
    EXPECT_EQ(platform::ReadRegistryString(HKEY_CURRENT_USER, userKey, L"Folder", RegistryView::View64),
              second);
    // The shortcut's file name comes from the definition's <NAME> plus .lnk, inside the <LOCATION>
    // folder.
    const auto link = ReadShellLink(JoinPath(links, L"Again App.lnk"));
    ASSERT_TRUE(link);
    // Paths are compared without case, since Windows may change their case when it stores the
    // target.
    EXPECT_TRUE(EqualsNoCase(link->target, JoinPath(second, L"bin\\app.txt")));
    // Nothing in the first folder but the user's own file, untouched.
    EXPECT_EQ(FolderEntries(first), std::vector<std::wstring>{JoinPath(first, L"hello.txt")});
    EXPECT_EQ(FileBytes(JoinPath(first, L"hello.txt")), "the user's own hello");
}

} // namespace
} // namespace zev::test
