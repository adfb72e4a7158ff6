// The install ended by TerminateProcess, as a power cut of the process, at points spread over its run:
// no file that was on the machine before loses its bytes, the same package run again ends 0, and its
// uninstall leaves the machine as it was before the first run. ZEV_RELIABILITY_LONG=1 adds kill points
// taken by time after the start (20 in all). Figures in tests/reliability/README.md.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <iostream>
#include <optional>

#include "core/text.h"
#include "harness/definition_text.h"
#include "harness/environment.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/machine_snapshot.h"
#include "harness/package.h"
#include "harness/waits.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "scene.h"

namespace zev::test {
namespace {

constexpr wchar_t kName[] = L"ZEV Killed";
// HKCU key the definition edits; SetTheScene seeds its "Text" and "Doomed" values before each kill
// point, and the test deletes the whole tree once at the end.
constexpr wchar_t kUserKey[] = L"Software\\ZEVKilled";
// The 64-bit view is used both by the "once the registry is written" kill point and by the final
// delete, so both look at the same key.
constexpr RegistryView kView = RegistryView::View64;
constexpr char kOriginal[] = "the user's own bytes, there before any install";
// In milliseconds, 60 s: bounds the wait for a kill point, the end of the killed process, the
// rerun and the uninstall.
constexpr DWORD kDeadline = 60000;

// Every path lies under `root`, so one RemoveTree of `root` clears them all; the members build on
// each other and rely on being declared in this order.
struct Scene {
    std::wstring root = L"C:\\zev-e2e\\Killed";
    std::wstring folder = root + L"\\Program Folder";
    std::wstring outside = root + L"\\Outside\\shared.txt";
    std::wstring links = root + L"\\Links";
    std::wstring link = links + L"\\Killed Tool.lnk";
    std::wstring gate = folder + L"\\gate.dll";
};

void SetTheScene(const Scene& s) {
    zev::test::SetTheScene(s.root, s.outside, kUserKey, kOriginal);
}

// The definition copies shared.txt over the outside file with OVERWRITE on for that line only,
// then writes the program files, the gated component, HKCU values and a shortcut in `links`.
void WritePackage(const TestPackage& package, const Scene& s) {
    package.CopySetup();
    package.WriteFile(L"shared.txt", "the package's bytes");
    package.WriteFile(L"app.exe", "not really a program");
    package.WriteFile(L"docs\\guide.txt", "guide");
    package.WriteFile(L"docs\\deep\\more.txt", "more");
    // ASSERT_TRUE returns from this void helper when it fails, before the definition is written.
    ASSERT_TRUE(AddGatedComponent(package));
    const std::wstring user = std::wstring(L"HKEY_CURRENT_USER\\") + kUserKey;
    package.WriteDefinition(DefinitionLines(
        {kName,
         {L"OVERWRITE:1", L"shared.txt<TO>" + s.outside, L"OVERWRITE:0", L"app.exe<TO><PROGRAMFOLDER>",
          L"docs\\*.*<RECURSIVE><TO><PROGRAMFOLDER>\\docs", L"gate.dll<TO><PROGRAMFOLDER>\\gate.dll"},
         {L"REGISTRATIONMODE:2"},
         {L"SETKEYVALUE:" + user + L"<VALUE>Text<TO>new text",
          L"SETKEYVALUE:" + user + L"<VALUE>Added<TO>added", L"DELETEVALUE:" + user + L"<VALUE>Doomed",
          L"CREATEKEY:" + user + L"\\Deep\\Er"},
         {L"<PROGRAMFOLDER>\\app.exe <LOCATION>" + s.links + L" <NAME>Killed Tool"}}));
}

// Same result as Places({s.root}) from scene.h: the shortcut folders plus the case's root.
std::vector<std::wstring> Places(const Scene& s) {
    std::vector<std::wstring> places = ShortcutFolders();
    places.push_back(s.root);
    return places;
}

// The original bytes are in place, or in a backup the program folder holds.
bool OriginalKept(const Scene& s) {
    if (FileBytes(s.outside) == kOriginal)
        return true;
    // A kill after the backup but before the uninstall may leave the original only in a numbered
    // backup folder; numbers 1 to 9 are searched.
    for (int n = 1; n < 10; ++n) {
        const std::wstring backup =
            JoinPath(s.folder, L"OverwriteFileBackups\\" + std::to_wstring(n) + L"\\shared.txt");
        if (platform::FileExists(backup) && FileBytes(backup) == kOriginal)
            return true;
    }
    return false;
}

// The test checks atGate first, then `reached`, then `delayMs`; a point with none of them is
// killed as soon as setup has started.
struct KillPoint {
    std::string name;
    // Holds the file phase at the gated component until the kill.
    bool atGate = false;
    // Waited for (with the deadline) before the kill; none: the kill comes `delayMs` after the start.
    std::function<bool(const Scene&)> reached;
    DWORD delayMs = 0;
};

std::vector<KillPoint> KillPoints() {
    std::vector<KillPoint> points = {
        {"at the start", false, nullptr, 0},
        {"once the journal exists", false,
         [](const Scene& s) { return platform::FileExists(JoinPath(s.folder, L"ZEVjournal.dat")); }},
        {"once the outside file is backed up", false,
         [](const Scene& s) {
             return platform::FileExists(JoinPath(s.folder, L"OverwriteFileBackups\\1\\shared.txt"));
         }},
        {"in the file phase, after the outside file was replaced", true, nullptr},
        {"once the link exists", false, [](const Scene& s) { return platform::FileExists(s.link); }},
        {"once the registry is written", false,
         [](const Scene&) {
             return platform::RegistryKeyExists(HKEY_CURRENT_USER, std::wstring(kUserKey) + L"\\Deep\\Er",
                                                kView);
         }},
    };
    if (EnvironmentValue(L"ZEV_RELIABILITY_LONG") == L"1") {
        // With the six fixed points this adds 14 by time: 50, 125, and so on up to 1025 ms.
        for (DWORD ms = 50; points.size() < 20; ms += 75)
            points.push_back({"by time, " + std::to_string(ms) + " ms after the start", false, nullptr, ms});
    }
    return points;
}

TEST(Killed, NothingLostAndTheSamePackageRecovers) {
    const Scene s;
    TestPackage package(L"killed");
    WritePackage(package, s);
    int bytesLost = 0;
    int leftovers = 0;
    int notRecovered = 0;
    const std::vector<KillPoint> points = KillPoints();
    for (const KillPoint& point : points) {
        SCOPED_TRACE("kill point: " + point.name);
        // Each point starts again from the same machine: root removed, the original bytes written,
        // the registry values reset.
        SetTheScene(s);
        const MachineSnapshot before = TakeSnapshot(Places(s), SoftwareKeys());
        DeleteReturnError();

        {
            // The braces end the gate and the running setup before the checks, so the next run
            // does not meet them.
            std::optional<RegistrationGate> gate;
            if (point.atGate)
                gate.emplace();
            RunningProgram setup(package.SetupPath(), WithoutRestart(L"/SILENT /D=\"" + s.folder + L"\""),
                                 package.Folder());
            ASSERT_TRUE(setup.Started());
            if (point.atGate)
                EXPECT_TRUE(gate->WaitArrived(kDeadline));
            else if (point.reached)
                EXPECT_TRUE(WaitUntil([&] { return point.reached(s) || setup.Wait(0); }, kDeadline));
            else if (point.delayMs > 0)
                setup.Wait(point.delayMs);
            setup.Kill();
            // Waiting for the end makes sure the killed process no longer holds files before they
            // are checked.
            ASSERT_TRUE(setup.Wait(kDeadline));
        }

        // Checked straight after the kill, before the rerun could repair anything.
        if (!OriginalKept(s)) {
            ++bytesLost;
            ADD_FAILURE() << "the outside file lost its bytes";
        }

        // A kill that lands once the uninstall file is written ends an installed program: the same
        // package then says so (12). Before that it installs (0).
        const bool installed = platform::FileExists(JoinPath(s.folder, L"ZEVun.dat")) &&
                               !platform::FileExists(JoinPath(s.folder, L"ZEVjournal.dat"));
        // The uninstall file without a journal means the kill came after the install finished, so
        // the rerun answers 12 instead of installing.
        const DWORD expected = installed ? 12u : 0u;
        // The same package again, then its uninstall.
        const RunResult again = package.Run(WithoutRestart(L"/SILENT /D=\"" + s.folder + L"\""), kDeadline);
        EXPECT_TRUE(again.finished);
        // Only the length of the error text is shown on a mismatch.
        EXPECT_EQ(again.exitCode, expected) << ReturnErrorText().value_or(L"").size();
        const auto [program, arguments] = UninstallCommand(std::wstring(kName) + L" 1.0");
        EXPECT_FALSE(program.empty()) << "no uninstall command registered";
        if (!program.empty()) {
            const RunResult uninstall = RunProgram(program, arguments, L"C:\\", kDeadline);
            EXPECT_TRUE(uninstall.finished);
            EXPECT_EQ(uninstall.exitCode, 0u);
            // The uninstaller deletes itself after it ends, so the folder's removal is awaited
            // before the snapshot.
            WaitUntilGone(s.folder);
        }
        // One failure is counted per point, whichever of the rerun, its exit code or the missing
        // uninstall command went wrong.
        if (!again.finished || again.exitCode != expected || program.empty())
            ++notRecovered;

        // After the uninstall the bytes must be back at the outside path itself; a copy in a
        // backup no longer counts.
        if (FileBytes(s.outside) != kOriginal) {
            ++bytesLost;
            ADD_FAILURE() << "after the uninstall the outside file does not have its original bytes";
        }
        const std::vector<std::wstring> differences =
            Differences(before, TakeSnapshot(Places(s), SoftwareKeys()));
        // Each difference from the snapshot before the first run is one leftover.
        leftovers += static_cast<int>(differences.size());
        for (const std::wstring& difference : differences)
            ADD_FAILURE() << std::string(difference.begin(), difference.end());
    }
    std::cout << "Killed: kill points " << points.size() << ", bytes lost " << bytesLost << ", not recovered "
              << notRecovered << ", leftovers " << leftovers << "\n";
    // Cleanup runs once, after all points, and also removes the HKCU key the scene seeded.
    RemoveTree(s.root);
    platform::DeleteRegistryTree(HKEY_CURRENT_USER, kUserKey, kView);
}

} // namespace
} // namespace zev::test
