// Files held open by other programs during an install: a file the install replaces, held with no sharing,
// is replaced at the next restart and the uninstall brings its bytes back; a file of the package held
// with no sharing cannot be read, and the install fails (3) and takes back what it had done. Either way
// no byte of the machine is lost and the machine ends as it was. Figures in tests/reliability/README.md.
#include <gtest/gtest.h>

#include <windows.h>

#include <iostream>
#include <optional>

#include "core/codepage.h"
#include "core/text.h"
#include "harness/definition_text.h"
#include "harness/held_file.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/machine_snapshot.h"
#include "harness/package.h"
#include "platform/file_system.h"
#include "scene.h"

namespace zev::test {
namespace {

constexpr wchar_t kName[] = L"ZEV Locked";
constexpr char kOriginal[] = "the user's own bytes, there before any install";
constexpr char kNew[] = "the package's bytes";
constexpr DWORD kDeadline = 60000;

struct Scene {
    std::wstring root = L"C:\\zev-e2e\\Locked";
    std::wstring folder = root + L"\\Program Folder";
    std::wstring outside = root + L"\\Outside\\shared.txt";
    std::wstring backup = folder + L"\\OverwriteFileBackups\\1\\shared.txt";
};

struct Case {
    const char* name;
    bool holdTarget;
    bool holdSource;
    DWORD exitCode;
};

TEST(Locked, HeldFilesLoseNothing) {
    const Scene s;
    TestPackage package(L"locked");
    package.CopySetup();
    package.WriteFile(L"app.txt", "not really a program");
    package.WriteFile(L"shared.txt", kNew);
    package.WriteFile(L"data.txt", "data the install cannot read while it is held");
    package.WriteDefinition(
        DefinitionLines({kName,
                         {L"app.txt<TO><PROGRAMFOLDER>", L"OVERWRITE:1", L"shared.txt<TO>" + s.outside,
                          L"OVERWRITE:0", L"data.txt<TO><PROGRAMFOLDER>\\data.txt"}}));
    const Case cases[] = {
        // The install goes on and asks for a restart to put the new bytes in place.
        {"the outside file held", true, false, 3010},
        // The outside file was replaced before the unreadable one came up: the failure puts it back.
        {"a file of the package held", false, true, 3},
    };
    int bytesLost = 0;
    int leftovers = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveTree(s.root);
        MakeFolders(platform::FolderOf(s.outside));
        ASSERT_TRUE(platform::WriteFileBytes(s.outside, kOriginal));
        const std::vector<std::wstring> places = Places({s.root});
        const MachineSnapshot before = TakeSnapshot(places, SoftwareKeys());
        DeleteReturnError();

        std::optional<HeldFile> target;
        std::optional<HeldFile> source;
        if (c.holdTarget) {
            ASSERT_TRUE(target.emplace(s.outside, false, L"locked-target").Held());
        }
        if (c.holdSource) {
            ASSERT_TRUE(source.emplace(package.Path(L"data.txt"), false, L"locked-source").Held());
        }
        const RunResult run = package.Run(WithoutRestart(L"/SILENT /D=\"" + s.folder + L"\""), kDeadline);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.exitCode) << WideToUtf8(ReturnErrorText().value_or(L""));
        target.reset();
        source.reset();

        if (c.exitCode == 3) {
            EXPECT_EQ(ReturnErrorText(), L"An error occurred while trying to install.");
            EXPECT_FALSE(Names(PendingMoves(), s.root));
        } else {
            Restart();
            EXPECT_EQ(FileBytes(s.outside), kNew) << "the restart did not put the new bytes in place";
            EXPECT_EQ(FileBytes(s.backup), kOriginal) << "the replaced bytes are not in the backup";
            EXPECT_EQ(FileBytes(JoinPath(s.folder, L"data.txt")),
                      "data the install cannot read while it is held");
            UninstallQuietly(std::wstring(kName) + L" 1.0", s.folder);
        }
        if (FileBytes(s.outside) != kOriginal) {
            ++bytesLost;
            ADD_FAILURE() << "the outside file does not have its original bytes";
        }
        leftovers += ReportLeftovers(before, places);
    }
    std::cout << "Locked: cases " << std::size(cases) << ", bytes lost " << bytesLost << ", leftovers "
              << leftovers << "\n";
    RemoveTree(s.root);
}

} // namespace
} // namespace zev::test
