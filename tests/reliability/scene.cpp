/*
 * Helpers the reliability tests share to set up a machine, undo an install and count what it left
 * behind. SetTheScene builds the starting machine, a snapshot is taken over Places, the install
 * runs, UninstallQuietly removes it, and ReportLeftovers compares a new snapshot with the old one.
 * Failures are reported through gtest inside the helpers.
 */
#include "scene.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "core/codepage.h"
#include "core/text.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/package.h"
#include "harness/process_runner.h"
#include "harness/registry_keys.h"
#include "harness/waits.h"
#include "platform/file_system.h"
#include "platform/registry.h"

namespace zev::test {

std::vector<std::wstring> Places(const std::vector<std::wstring>& roots) {
    std::vector<std::wstring> places = ShortcutFolders();
    // The case's roots come after the shortcut folders, in the order given.
    places.insert(places.end(), roots.begin(), roots.end());
    return places;
}

void SetTheScene(const std::wstring& root, const std::wstring& outside, const std::wstring& userKey,
                 const char* original) {
    constexpr RegistryView view = RegistryView::View64;
    RemoveTree(root);
    MakeFolders(platform::FolderOf(outside));
    platform::WriteFileBytes(outside, original);
    platform::DeleteRegistryTree(HKEY_CURRENT_USER, userKey, view);
    platform::WriteRegistryString(HKEY_CURRENT_USER, userKey, L"Text", view, L"old text");
    platform::WriteRegistryDword(HKEY_CURRENT_USER, userKey, L"Doomed", view, 5);
    // Deleted and then recreated, so the key exists with nothing in it whatever an earlier test
    // registered there.
    platform::DeleteRegistryTree(HKEY_CURRENT_USER, L"Software\\ZEVTest\\Registered", view);
    platform::CreateRegistryKey(HKEY_CURRENT_USER, L"Software\\ZEVTest\\Registered", view);
}

bool UninstallQuietly(const std::wstring& nameAndVersion, const std::wstring& folder) {
    const auto [program, arguments] = UninstallCommand(nameAndVersion);
    if (program.empty()) {
        ADD_FAILURE() << "no uninstall command registered for " << WideToUtf8(nameAndVersion);
        return false;
    }
    RunningProgram uninstall(program, arguments, L"C:\\");
    if (!uninstall.Started()) {
        ADD_FAILURE() << "the uninstall command could not be started (error " << GetLastError()
                      << "): " << WideToUtf8(program);
        return false;
    }
    // The uninstall gets 60 s; after a timeout ExitCode is still checked and the folder is still
    // awaited.
    const bool ended = uninstall.Wait(60000);
    EXPECT_TRUE(ended);
    EXPECT_EQ(uninstall.ExitCode(), 0u);
    EXPECT_TRUE(WaitUntilGone(folder)) << "the program folder stays after the uninstall";
    return ended && uninstall.ExitCode() == 0;
}

int ReportLeftovers(const MachineSnapshot& before, const std::vector<std::wstring>& places) {
    // The new snapshot covers the same places and software keys as the one taken before.
    const std::vector<std::wstring> differences = Differences(before, TakeSnapshot(places, SoftwareKeys()));
    for (const std::wstring& difference : differences)
        ADD_FAILURE() << WideToUtf8(difference);
    return static_cast<int>(differences.size());
}

} // namespace zev::test
