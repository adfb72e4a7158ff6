// The program folder on a drive that fills up during the file phase (R:, a tmpfs of 4 MB the test
// runner mounts as root; without it the case skips itself): the install fails with 3, the file it had
// overwritten elsewhere has its bytes again, and nothing of the install, half-written or whole, stays
// on either drive. Figures in tests/reliability/README.md.
#include <gtest/gtest.h>

#include <windows.h>

#include <iostream>

#include "core/codepage.h"
#include "core/text.h"
#include "harness/definition_text.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/machine_snapshot.h"
#include "harness/package.h"
#include "platform/file_system.h"
#include "scene.h"

namespace zev::test {
namespace {

constexpr wchar_t kName[] = L"ZEV Disk Full";
constexpr wchar_t kDrive[] = L"R:\\";
constexpr char kOriginal[] = "the user's own bytes, there before any install";

// The small drive, when the test runner could mount it: a drive R: of less than 64 MB.
bool SmallDrivePresent() {
    ULARGE_INTEGER total{};
    return GetDiskFreeSpaceExW(kDrive, nullptr, &total, nullptr) && total.QuadPart < 64ull * 1024 * 1024;
}

TEST(DiskFull, AFullDriveFailsTheInstallAndLeavesNothing) {
    if (!SmallDrivePresent())
        GTEST_SKIP() << "no small drive R: (e2e.smalldrive.setup mounts a tmpfs there, which needs root)";
    ULARGE_INTEGER free{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(kDrive, &free, nullptr, nullptr));
    const std::wstring root = L"R:\\Disk Full";
    const std::wstring folder = JoinPath(root, L"Program Folder");
    const std::wstring outsideRoot = L"C:\\zev-e2e\\DiskFull";
    const std::wstring outside = JoinPath(outsideRoot, L"shared.txt");
    RemoveTree(root);
    RemoveTree(outsideRoot);
    MakeFolders(root);
    MakeFolders(outsideRoot);
    ASSERT_TRUE(platform::WriteFileBytes(outside, kOriginal));

    TestPackage package(L"disk-full");
    package.CopySetup();
    package.WriteFile(L"shared.txt", "the package's bytes");
    package.WriteFile(L"app.exe", "not really a program");
    package.WriteFile(L"docs\\guide.txt", "guide");
    // Larger than the whole drive: the disk fills in the middle of this copy.
    package.WriteFile(L"big.bin", std::string(static_cast<std::size_t>(free.QuadPart) + 1024 * 1024, 'z'));
    package.WriteFile(L"after.txt", "never reached");
    package.WriteDefinition(
        DefinitionLines({kName,
                         {L"OVERWRITE:1", L"shared.txt<TO>" + outside, L"OVERWRITE:0",
                          L"app.exe<TO><PROGRAMFOLDER>", L"docs\\*.*<RECURSIVE><TO><PROGRAMFOLDER>\\docs",
                          L"big.bin<TO><PROGRAMFOLDER>", L"after.txt<TO><PROGRAMFOLDER>"}}));
    ForgetInstalledVersion(std::wstring(kName) + L" 1.0");
    const std::vector<std::wstring> places = Places({kDrive, outsideRoot});
    const MachineSnapshot before = TakeSnapshot(places, SoftwareKeys());
    DeleteReturnError();

    const RunResult run = package.Run(L"/SILENT /D=\"" + folder + L"\"");

    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 3u);
    EXPECT_EQ(ReturnErrorText(), L"An error occurred while trying to install.");
    int bytesLost = 0;
    if (FileBytes(outside) != kOriginal) {
        ++bytesLost;
        ADD_FAILURE() << "the outside file does not have its original bytes";
    }
    // Half-written copies would show here as files of the drive the snapshot before did not have.
    const int leftovers = ReportLeftovers(before, places);
    std::cout << "DiskFull: cases 1, bytes lost " << bytesLost << ", leftovers " << leftovers << "\n";
    RemoveTree(root);
    RemoveTree(outsideRoot);
}

} // namespace
} // namespace zev::test
