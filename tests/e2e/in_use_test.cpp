// Files in use under Wine: running programs that hold files of a patch are found and ended.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/text.h"
#include "harness/environment.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/package.h"
#include "harness/ui_driver.h"
#include "platform/file_system.h"
#include "platform/handles.h"

namespace zev::test {
namespace {

constexpr DWORD kEnd = 60000;

std::vector<std::wstring> Definition(const std::wstring& name, const std::vector<std::wstring>& programInfo,
                                     const std::vector<std::wstring>& install,
                                     const std::vector<std::wstring>& miscellaneous = {L"KEEPLOGFILE:1"}) {
    std::vector<std::wstring> lines = {L"<PROGRAMINFO>", L"NAME:" + name, L"VERSION:1.0"};
    lines.insert(lines.end(), programInfo.begin(), programInfo.end());
    lines.insert(lines.end(), {L"</PROGRAMINFO>", L"<MISCELLANEOUS>"});
    lines.insert(lines.end(), miscellaneous.begin(), miscellaneous.end());
    lines.insert(lines.end(), {L"</MISCELLANEOUS>", L"<INSTALL>"});
    lines.insert(lines.end(), install.begin(), install.end());
    lines.push_back(L"</INSTALL>");
    return lines;
}

std::wstring FreshFolder(const std::wstring& name) {
    const std::wstring folder = L"C:\\zev-e2e\\" + name;
    RemoveTree(folder);
    MakeFolders(folder);
    return folder;
}

void WriteText(const std::wstring& path, const std::string& bytes) {
    MakeFolders(platform::FolderOf(path));
    ASSERT_TRUE(platform::WriteFileBytes(path, bytes));
}

// A copy of the waiter fixture running as `path` until its event is set.
class RunningCopy {
public:
    RunningCopy(const std::wstring& path, const std::wstring& event)
        : event_(CreateEventW(nullptr, TRUE, FALSE, event.c_str())), program_(path, event, L"C:\\") {}
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;
    ~RunningCopy() {
        SetEvent(event_.get());
        program_.Wait(20000);
    }
    bool Started() const { return program_.Started(); }
    bool Running() { return !program_.Wait(0); }
    bool Ended() { return program_.Wait(0); }
    DWORD ExitCode() const { return program_.ExitCode(); }
    DWORD Id() const { return program_.ProcessId(); }

private:
    platform::UniqueHandle event_;
    RunningProgram program_;
};

struct PatchWithPrograms {
    std::wstring folder;
    std::wstring app;     // a program of the folder
    std::wstring sibling; // a program of a folder whose name begins with the same text
    TestPackage package;
};

PatchWithPrograms MakePatchWithPrograms(const std::wstring& name) {
    PatchWithPrograms patch{FreshFolder(name), L"", L"", TestPackage(L"inuse-" + name)};
    patch.app = JoinPath(patch.folder, L"bin\\app.exe");
    patch.sibling = JoinPath(FreshFolder(name + L"2"), L"other.exe");
    EXPECT_TRUE(PlaceFixture(L"waiter.exe", patch.app));
    EXPECT_TRUE(PlaceFixture(L"waiter.exe", patch.sibling));
    WriteText(JoinPath(patch.folder, L"data.txt"), "old data");
    patch.package.CopySetup();
    patch.package.WriteFile(L"data.txt", "new data");
    patch.package.WriteDefinition(
        Definition(name, {L"TYPE:PATCH", L"UNINSTALLSUPPORT:0"}, {L"data.txt<TO><PROGRAMFOLDER>\\data.txt"}));
    return patch;
}

std::wstring Listed(const std::wstring& path, DWORD id) {
    return L" - " + path + L"    ProcID:" + std::to_wstring(id);
}

// A silent patch ends the programs of its folder without asking and goes on; a program of a sibling
// folder whose name merely begins with the same text is no program of the folder and keeps running.
TEST(RunningProcesses, SilentPatchEndsTheProgramsOfItsFolder) {
    PatchWithPrograms patch = MakePatchWithPrograms(L"PatchRunning");
    RunningCopy app(patch.app, L"ZEVTestPatchApp");
    RunningCopy sibling(patch.sibling, L"ZEVTestPatchSibling");
    ASSERT_TRUE(app.Started());
    ASSERT_TRUE(sibling.Started());

    const RunResult result = patch.package.Run(L"/SILENT /D=\"" + patch.folder + L"\"", kEnd);

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u) << ReturnErrorText().value_or(L"");
    EXPECT_TRUE(app.Ended());
    EXPECT_EQ(app.ExitCode(), 0u);
    EXPECT_TRUE(sibling.Running());
    EXPECT_EQ(FileBytes(JoinPath(patch.folder, L"data.txt")), "new data");
    const std::vector<std::wstring> steps = StepTexts(LogLines(LogPath(L"PatchRunning")));
    EXPECT_TRUE(InOrder(
        steps, {L" - Since this is a patch or upgrade, check to see if any running processes match any of "
                L"the target paths",
                L" - First we are going to see if we can get the running processes",
                L" - We got the currently running processes", L" - **BEGIN RUNNING PROCESSES**",
                L" - **END RUNNING PROCESSES**",
                L" - Check to see if any non-install folder files from the target paths are running",
                L" - Check if any install folder files are currently running processes",
                L" - Inteferring Process: One or more files in: " + patch.folder,
                L" - One or more interferring currently running processes found - prompt user to end them",
                L" - User wants them to end, so we'll kill the processes",
                L" - Ended process: " + patch.app + L"    ProcID:" + std::to_wstring(app.Id()),
                L" - Processes killed successfully - now continuing", L" - BEGIN Copying Files"}));
    EXPECT_TRUE(Contains(steps, Listed(patch.app, app.Id())));
    EXPECT_TRUE(Contains(steps, Listed(patch.sibling, sibling.Id())));
    EXPECT_FALSE(Contains(steps, L" - Ended process: " + patch.sibling + L"    ProcID:" +
                                     std::to_wstring(sibling.Id())));
    platform::DeleteFilePath(LogPath(L"PatchRunning"));
}

// An interactive patch asks first: No (a click sent from another process) leaves the program running
// and the patch goes on; Yes (Enter on the default button) ends it.
TEST(RunningProcesses, InteractivePatchAsksFirst) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        const std::wstring name = yes ? L"PatchAskedYes" : L"PatchAskedNo";
        PatchWithPrograms patch = MakePatchWithPrograms(name);
        RunningCopy app(patch.app, L"ZEVTestAsked" + name);
        ASSERT_TRUE(app.Started());
        RunningProgram setup(patch.package.SetupPath(), L"/D=\"" + patch.folder + L"\"",
                             patch.package.Folder());

        HWND question = WaitForWindow(setup.ProcessId(), L"Setup");
        ASSERT_NE(question, nullptr);
        Screenshot(question, L"inuse-question");
        const std::wstring text = StaticTexts(question);
        for (const wchar_t* part :
             {L"In order to patch this program, it is important that one or more of your open programs be "
              L"closed.",
              L"Do you want this setup program to close them for you automatically before proceeding?"})
            EXPECT_NE(text.find(part), std::wstring::npos) << std::string(part, part + wcslen(part));
        if (yes)
            ASSERT_TRUE(PressKey(question, VK_RETURN)); // the default button
        else
            ASSERT_TRUE(ClickButton(question, L"No"));

        ASSERT_TRUE(setup.Wait(kEnd));
        EXPECT_EQ(setup.ExitCode(), 0u);
        EXPECT_EQ(app.Ended(), yes);
        EXPECT_EQ(FileBytes(JoinPath(patch.folder, L"data.txt")), "new data");
        const std::vector<std::wstring> steps = StepTexts(LogLines(LogPath(name)));
        EXPECT_TRUE(
            Contains(steps, yes ? L" - User wants them to end, so we'll kill the processes"
                                : L" - User doesn't want them to end, so we'll leave the processes alone"));
        platform::DeleteFilePath(LogPath(name));
    }
}

} // namespace
} // namespace zev::test
