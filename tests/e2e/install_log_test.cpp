// The installation log of silent runs: what a run without windows had to say before the log was open.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/text.h"
#include "harness/environment.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/package.h"
#include "platform/file_system.h"

namespace zev::test {
namespace {

// UNINSTALLSUPPORT:0 makes the settings raise a warning before the log exists, and KEEPLOGFILE:1
// keeps the log on disk so the test can read where that warning ended up.
TEST(InstallLog, HeldWarningsFollowTheHeader) {
    const std::wstring folder = L"C:\\zev-e2e\\Log Held Warning";
    RemoveTree(folder);
    TestPackage package(L"log-held-warning");
    package.CopySetup();
    package.WriteFile(L"hello.txt", "hello\r\n");
    // Without uninstall support the settings warn; a silent run keeps the warning for the log.
    package.WriteDefinition({L"<PROGRAMINFO>", L"NAME:Log Held Warning", L"VERSION:1.0",
                             L"UNINSTALLSUPPORT:0", L"</PROGRAMINFO>", L"<MISCELLANEOUS>", L"KEEPLOGFILE:1",
                             L"</MISCELLANEOUS>", L"<INSTALL>", L"hello.txt<TO><PROGRAMFOLDER>",
                             L"</INSTALL>"});

    // The folder name has spaces, so it is quoted inside /D=.
    const RunResult result = package.Run(L"/SILENT /D=\"" + folder + L"\"");

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    // The log's location is looked up by the program's NAME.
    const std::wstring log = LogPath(L"Log Held Warning");
    const std::vector<std::wstring> lines = LogLines(log);
    ASSERT_FALSE(lines.empty());
    // The header joins NAME and VERSION, here "Log Held Warning" and "1.0".
    EXPECT_EQ(lines.front(), L"INSTALLATION LOG FILE FOR Log Held Warning 1.0");
    const std::wstring warning =
        L"WARNING: No uninstall program was detected in this setup package.  This means that you will be "
        L"unable to uninstall this program if you choose to install it.";
    // A count of exactly one shows the held warning was neither lost nor written twice.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), warning), 1);
    // InOrder checks only the relative order, so other lines may sit between these three.
    EXPECT_TRUE(InOrder(lines, {L"**HARDWARE INFO**", warning, L"**PROGRAM INSTALLATION**"}));
    // The kept log is removed so a later run cannot find this run's lines.
    platform::DeleteFilePath(log);
}

// Each case builds its own package with a distinct NAME, so each run writes and checks its own
// log.
TEST(InstallLog, GuiTypeNamesTheLookOnlyWhenAsked) {
    // Without GUITYPE the automatic style is the third wizard, whatever look it takes.
    const struct {
        const wchar_t* name;
        const wchar_t* guiType; // empty: no GUITYPE line
        // The lowercase wizard5 in the second case is expected to appear in uppercase in the log.
        const wchar_t* logged;
    } cases[] = {
        {L"Log Gui Auto", L"", L"GUI Type: WIZARD3"},
        {L"Log Gui Five", L"GUITYPE:wizard5", L"GUI Type: WIZARD5"},
    };
    for (const auto& c : cases) {
        const std::wstring name = c.name;
        const std::wstring folder = L"C:\\zev-e2e\\" + name;
        RemoveTree(folder);
        TestPackage package(L"log-gui-type");
        package.CopySetup();
        package.WriteFile(L"hello.txt", "hello\r\n");
        std::vector<std::wstring> lines = {L"<PROGRAMINFO>", L"NAME:" + name, L"VERSION:1.0",
                                           L"</PROGRAMINFO>", L"<GUI>"};
        // An empty guiType leaves the <GUI> section with no lines, which is the automatic case.
        if (*c.guiType)
            lines.push_back(c.guiType);
        lines.insert(lines.end(), {L"</GUI>", L"<MISCELLANEOUS>", L"KEEPLOGFILE:1", L"</MISCELLANEOUS>",
                                   L"<INSTALL>", L"hello.txt<TO><PROGRAMFOLDER>", L"</INSTALL>"});
        package.WriteDefinition(lines);

        const RunResult result = package.Run(L"/SILENT /D=\"" + folder + L"\"");

        ASSERT_TRUE(result.finished);
        // Streaming the name marks which case failed.
        EXPECT_EQ(result.exitCode, 0u) << name;
        const std::wstring log = LogPath(name);
        // Only the presence of the expected GUI Type text is checked, not where it appears in the
        // log.
        EXPECT_TRUE(Contains(LogLines(log), c.logged)) << name;
        platform::DeleteFilePath(log);
    }
}

} // namespace
} // namespace zev::test
