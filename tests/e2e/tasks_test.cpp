// Scheduled tasks under Wine: its scheduler registers tasks as files in the system's tasks folder but keeps
// no triggers or actions and runs nothing, so these tests check the files, our log lines, the uninstall
// records, the links and the intermediary; the task definitions themselves are checked natively.
#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include <algorithm>

#include "core/text.h"
#include "definition/setting_value.h"
#include "harness/environment.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/package.h"
#include "harness/shell_link_reader.h"
#include "harness/ui_driver.h"
#include "harness/waits.h"
#include "platform/file_system.h"
#include "platform/shell_folders.h"
#include "uninstall_definition.h"

namespace zev::test {
namespace {

using Lines = std::vector<std::wstring>;

// The system folder comes straight from GetSystemDirectoryW, so tasks are looked for where the
// scheduler writes them. TaskFile and the clean-up at the end of each test build their paths on
// this one.
std::wstring TasksFolder() {
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    return JoinPath(system, L"Tasks");
}

// The scheduler's own file of a task, looked for without the 32-bit view of the system folder that our
// file helpers take.
bool TaskFileExists(const std::wstring& path) {
    // Any attributes, of a file or of a folder, count as present. That lets the NoUac test also
    // check that the emptied task folder itself has gone.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Where the scheduler keeps a registered task ("\Folder\Name").
std::wstring TaskFile(const std::wstring& folder, const std::wstring& name) {
    // substr(1) drops the leading backslash so JoinPath gets a relative part. For example, folder
    // "\ZEV Tâsk Tests & 100%" and name "Cleanup ü" give <system>\Tasks\ZEV Tâsk Tests &
    // 100%\Cleanup ü. The folder must not be empty, since substr(1) on an empty string throws
    // std::out_of_range.
    return JoinPath(JoinPath(TasksFolder(), folder.substr(1)), name);
}

// The body follows the PROGRAMINFO block unchanged, so callers write the section tags themselves.
// The version 1.0 is what the NoUac test expects in the start menu folder "name 1.0".
Lines Definition(const std::wstring& name, const Lines& body) {
    Lines lines = {L"<PROGRAMINFO>", L"NAME:" + name, L"VERSION:1.0", L"</PROGRAMINFO>"};
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

RunResult Uninstall(const std::wstring& folder, const std::wstring& cleanName) {
    return RunProgram(JoinPath(folder, L"Uninstall-" + cleanName + L".exe"),
                      L"\"" + JoinPath(folder, L"ZEVun.dat") + L"\" /AUTO", L"C:\\");
}

// The definition holds eight items, but the expected log counts five in the CREATE/DELETE pass:
// two creates, two deletes and Broken. The AppliesTo:NONADMIN create leaves no line at all, the
// RUN item has its own pass, and the UNINSTALLCREATE item only goes to the uninstall file.
TEST(ScheduledTasks, PassesCreateDeleteRunAndTheUninstallerRemovesWhatWasCreated) {
    // The names mix non-ASCII letters, % and &, so a name altered on its way to the scheduler, the
    // log or the uninstall file fails the exact comparisons below.
    const std::wstring name = L"ZEV Tâsk 100% & Co";
    const std::wstring folder = L"C:\\zev-e2e\\tâsks 100% & co";
    const std::wstring taskFolder = L"\\ZEV Tâsk Tests & 100%";
    const std::wstring kept = L"Nightly ü %& x";
    const std::wstring removed = L"Short-lived ü";
    const std::wstring atUninstall = L"Cleanup ü";
    // Task files left by an earlier run are removed so the existence checks below reflect only
    // this run. DeleteFileW failing on an absent file is ignored.
    for (const std::wstring& task : {kept, removed, atUninstall})
        DeleteFileW(TaskFile(taskFolder, task).c_str());
    // Without this, StepBlock could find an older install's block in the kept log.
    platform::DeleteFilePath(LogPath(name));

    TestPackage package(L"tasks-passes");
    package.WriteFile(L"app.exe", "app");
    package.WriteDefinition(Definition(name, {L"<INSTALL>",
                                              L"app.exe <TO> <PROGRAMFOLDER>",
                                              L"</INSTALL>",
                                              L"<MISCELLANEOUS>",
                                              L"KEEPLOGFILE:1",
                                              L"TASKSCHEDULERITEM:CREATE",
                                              L"TaskName:" + kept,
                                              L"TaskFolder:" + taskFolder,
                                              L"ActionEXE:<PROGRAMFOLDER>\\app.exe",
                                              L"ActionEXEArgs:--nightly \"100%\"",
                                              L"TriggerType:TASK_TRIGGER_DAILY",
                                              L"TriggerStartTime:NOW+5",
                                              L"/TASKSCHEDULERITEM",
                                              L"TASKSCHEDULERITEM:CREATE",
                                              L"TaskName:" + removed,
                                              L"TaskFolder:" + taskFolder,
                                              L"ActionEXE:<PROGRAMFOLDER>\\app.exe",
                                              L"/TASKSCHEDULERITEM",
                                              L"TASKSCHEDULERITEM:DELETE",
                                              L"TaskName:" + removed,
                                              L"TaskFolder:" + taskFolder,
                                              L"NoStop:True",
                                              L"/TASKSCHEDULERITEM",
                                              L"TASKSCHEDULERITEM:DELETE",
                                              L"TaskName:*.*<RECURSIVE>",
                                              L"TaskFolder:\\Microsoft\\Windows",
                                              L"/TASKSCHEDULERITEM",
                                              L"TASKSCHEDULERITEM:CREATE",
                                              L"TaskName:Broken",
                                              L"Hidden:perhaps",
                                              L"/TASKSCHEDULERITEM",
                                              L"TASKSCHEDULERITEM:CREATE",
                                              L"AppliesTo:NONADMIN",
                                              L"TaskName:Only for standard users",
                                              L"/TASKSCHEDULERITEM",
                                              L"TASKSCHEDULERITEM:RUN",
                                              L"TaskName:" + kept,
                                              L"TaskFolder:" + taskFolder,
                                              L"/TASKSCHEDULERITEM",
                                              L"TASKSCHEDULERITEM:UNINSTALLCREATE",
                                              L"TaskName:" + atUninstall,
                                              L"TaskFolder:" + taskFolder,
                                              L"ActionEXE:C:\\windows\\notepad.exe",
                                              L"PW:not-for-the-file",
                                              L"/TASKSCHEDULERITEM",
                                              L"</MISCELLANEOUS>"}));
    // The program folder starts empty, so every file found later came from this install.
    RemoveTree(folder);
    package.CopySetup();
    // The install must end with 0 even though several items fail below. Task errors are logged and
    // do not stop the install.
    const RunResult result = package.Run(L"/SILENT /D=" + folder);
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0u);

    const std::wstring log = LogPath(name);
    // Items are processed in definition order, so the DELETE of "removed" sees the task created
    // two items earlier. The recursive delete in \Microsoft\Windows is refused before any deletion
    // and then reported as a failed delete. Broken fails while its info is read and is named by
    // its block number, 5. The password note belongs to this pass, although that item is not
    // counted in it.
    const Lines createDelete = {
        L" - BEGIN Processing Task Scheduler CREATE/DELETE Tasks",
        L" - Total number of tasks to process: 5",
        L" - Reading CREATE Task info",
        L" - Creating Task (Name: " + kept + L")",
        L" - Success Creating Task (Name: " + kept + L")",
        L" - Reading CREATE Task info",
        L" - Creating Task (Name: " + removed + L")",
        L" - Success Creating Task (Name: " + removed + L")",
        L" - Reading DELETE Task info",
        L" - Deleting Task (Name: " + removed + L")",
        L" - Success Deleting Task (Name: " + removed + L")",
        L" - Reading DELETE Task info",
        L" - Deleting Task (Name: *.*<RECURSIVE>)",
        L" - Deleting tasks in the task folder \\Microsoft\\Windows is not allowed: it is a folder of "
        L"Windows "
        L"itself or the whole task library.",
        L" - ERROR: Deleting Task (Name: *.*<RECURSIVE>). The task was either not found or could not be "
        L"deleted.",
        L" - Reading CREATE Task info",
        L" - ERROR: Reading CREATE Task info (TaskSchedulerBlock:5)",
        L" - Note: The password of an UNINSTALLCREATE task is not written to the uninstall information file; "
        L"the uninstaller creates that task without it.",
        L" - END Processing Task Scheduler CREATE/DELETE Tasks",
    };
    // Comparing the whole block, first line to last, pins both the order and the absence of any
    // extra line between them.
    EXPECT_EQ(StepBlock(log, createDelete.front(), createDelete.back()), createDelete);
    // Wine's scheduler cannot run a task: the RUN pass reports it.
    const Lines run = {
        L" - BEGIN Processing Task Scheduler RUN Tasks",
        L" - Total number of tasks to process: 1",
        L" - Reading RUN Task info",
        L" - Running Task (Name: " + kept + L")",
        L" - ERROR: Running Task (Name: " + kept +
            L"). The task was either not found or else could not be run right "
            L"now.",
        L" - END Processing Task Scheduler RUN Tasks",
    };
    EXPECT_EQ(StepBlock(log, run.front(), run.back()), run);
    // The RUN pass comes after the uninstall information is written and before the Run Program
    // items. So a task is started only once the install is recorded.
    EXPECT_TRUE(
        InOrder(StepTexts(LogLines(log)),
                {L" - END Processing Task Scheduler CREATE/DELETE Tasks", L" - BEGIN Processing Links",
                 L" - BEGIN Writing Uninstall Info File", L" - BEGIN Processing Task Scheduler RUN Tasks",
                 L" - BEGIN Processing Run Program items"}));

    // The daily trigger and the arguments are not checked here: Wine's scheduler keeps only the
    // file.
    EXPECT_TRUE(TaskFileExists(TaskFile(taskFolder, kept)));
    EXPECT_FALSE(TaskFileExists(TaskFile(taskFolder, removed)));

    // The uninstall file is parsed as the uninstaller would read it, not searched as text.
    const Lines file = FileLines(JoinPath(folder, L"ZEVun.dat"));
    const auto records = uninstall::ParseUninstallDefinition(file);
    ASSERT_TRUE(records);
    // Three records: the uninstall-time create, then one UNINSTALLDELETE for each task created
    // during install. "removed" gets one too, even though the install already deleted it.
    ASSERT_EQ(records->tasks.size(), 3u);
    EXPECT_EQ(records->tasks[0].kind, L"UNINSTALLCREATE");
    // The PW line is dropped from the record, and its first line is empty where the delete records
    // carry NADoWhere:ADMIN.
    EXPECT_EQ(records->tasks[0].lines, (Lines{L"", L"TaskName:" + atUninstall, L"TaskFolder:" + taskFolder,
                                              L"ActionEXE:C:\\windows\\notepad.exe"}));
    // The kind of the third record is not checked, only its lines.
    EXPECT_EQ(records->tasks[1].kind, L"UNINSTALLDELETE");
    EXPECT_EQ(records->tasks[1].lines,
              (Lines{L"NADoWhere:ADMIN", L"TaskName:" + kept, L"TaskFolder:" + taskFolder}));
    EXPECT_EQ(records->tasks[2].lines,
              (Lines{L"NADoWhere:ADMIN", L"TaskName:" + removed, L"TaskFolder:" + taskFolder}));
    // The password must appear on no line of the file, in any case, not only outside the task
    // record.
    EXPECT_TRUE(std::none_of(file.begin(), file.end(), [](const std::wstring& line) {
        return ContainsNoCase(line, L"not-for-the-file");
    }));

    // The uninstaller is found under the cleaned program name, as the install named it.
    const RunResult removal = Uninstall(folder, CleanProgramName(name));
    ASSERT_TRUE(removal.finished);
    EXPECT_EQ(removal.exitCode, 0u);
    // The UNINSTALLDELETE record for "kept" removed its task file.
    EXPECT_FALSE(TaskFileExists(TaskFile(taskFolder, kept)));
    // The uninstall-time task was created (without the password it was written with).
    EXPECT_TRUE(TaskFileExists(TaskFile(taskFolder, atUninstall)));
    // The task the uninstaller created is removed by hand. RemoveDirectoryW then succeeds only if
    // the task folder is empty.
    DeleteFileW(TaskFile(taskFolder, atUninstall).c_str());
    RemoveDirectoryW(JoinPath(TasksFolder(), taskFolder.substr(1)).c_str());
}

// Gives everyone the right to change what the folder holds. (Wine keeps a file's permissions as its unix
// mode, so an entry for Everyone is the one that stays.)
bool GrantEveryoneWrite(const std::wstring& folder) {
    // The SDDL gives full access to Local System and built-in Administrators, and the listed mask
    // to Everyone, each inherited by files and subfolders (OICI).
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
            L"D:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1301bf;;;WD)", SDDL_REVISION_1, &descriptor,
            nullptr))
        return false;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    // The DACL pointer points inside the descriptor, so LocalFree must come only after
    // SetNamedSecurityInfoW has used it.
    GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    // PROTECTED_DACL_SECURITY_INFORMATION blocks entries inherited from C:\zev-e2e, so only the
    // three entries above apply.
    const DWORD result = SetNamedSecurityInfoW(
        const_cast<wchar_t*>(folder.c_str()), SE_FILE_OBJECT,
        DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl, nullptr);
    // ConvertStringSecurityDescriptorToSecurityDescriptorW allocates the descriptor with
    // LocalAlloc, so it is released with LocalFree.
    LocalFree(descriptor);
    return result == ERROR_SUCCESS;
}

// SHGFP_TYPE_CURRENT returns the folder's present location, which is where the installer puts
// links.
std::wstring ShellFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

// Five <NOUAC> links are made. Four of them are turned into tasks run through the intermediary.
// The link whose target lies in a folder standard users may write keeps its own target and gets no
// task.
TEST(NoUacLinks, HelperTasksRetargetedLinksAndTheIntermediary) {
    const std::wstring name = L"ZEV Élevé 100% & Co";
    const std::wstring clean = CleanProgramName(name);
    const std::wstring folder = L"C:\\zev-e2e\\élevé 100% & co";
    const std::wstring writable = L"C:\\zev-e2e\\users may write";
    // The tasks are registered in a task folder named after the program, so TaskFile needs the
    // leading backslash added here.
    const std::wstring taskFolder = L"\\" + name;
    // runprobe.exe is started with the record path as its first argument. A record file found
    // afterwards shows the probe ran.
    const std::wstring probe = JoinPath(folder, L"runprobe.exe");
    const std::wstring record = L"C:\\zev-e2e\\nouac-probe.txt";
    const std::wstring intermediary = JoinPath(folder, L"ZEVIntermediary.exe");
    const std::wstring desktop = ShellFolder(CSIDL_DESKTOPDIRECTORY);
    const std::wstring commonDesktop = ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
    // The per-user programs folder gets a subfolder named "<name> 1.0".
    const std::wstring programs = JoinPath(ShellFolder(CSIDL_PROGRAMS), name + L" 1.0");
    const std::wstring start = L"Start Élevé & 100%";
    // The order matters: the expected links below refer to these paths by index.
    const std::wstring linkFiles[] = {JoinPath(desktop, start + L".lnk"), JoinPath(programs, start + L".lnk"),
                                      JoinPath(commonDesktop, start + L".lnk"),
                                      JoinPath(desktop, L"Remove Élevé.lnk"),
                                      JoinPath(desktop, L"Writable.lnk")};
    for (const std::wstring& link : linkFiles)
        platform::DeleteFilePath(link);
    for (const std::wstring& task : {start, start + L" - 2", std::wstring(L"Remove Élevé")})
        DeleteFileW(TaskFile(taskFolder, task).c_str());
    platform::DeleteFilePath(record);
    platform::DeleteFilePath(LogPath(name));
    // The writable folder is made fresh and opened to Everyone before the install. Only then does
    // the installer see tool.exe as changeable by standard users and refuse it a task.
    RemoveTree(writable);
    MakeFolders(writable);
    ASSERT_TRUE(GrantEveryoneWrite(writable));
    ASSERT_TRUE(PlaceFixture(L"runprobe.exe", JoinPath(writable, L"tool.exe")));

    TestPackage package(L"tasks-nouac");
    ASSERT_TRUE(PlaceFixture(L"runprobe.exe", package.Path(L"runprobe.exe")));
    package.WriteDefinition(Definition(
        name,
        {L"<INSTALL>", L"runprobe.exe <TO> <PROGRAMFOLDER>", L"</INSTALL>", L"<LINKS>",
         L"<PROGRAMFOLDER>\\runprobe.exe <LOCATION>DESKTOPUSER <NAME>" + start + L" <ARGUMENTS>" + record +
             L" 0 <NOUAC>",
         L"<PROGRAMFOLDER>\\runprobe.exe <LOCATION>PROGRAMSUSER <NAME>" + start + L" <ARGUMENTS>" + record +
             L" 0 <NOUAC>",
         L"<PROGRAMFOLDER>\\runprobe.exe <LOCATION>DESKTOPALL <NAME>" + start + L" <ARGUMENTS>" + record +
             L" 1 <NOUAC>",
         L"<UNINSTALLPROGRAM> <LOCATION>DESKTOPUSER <NAME>Remove Élevé <ICON><UNINSTALLPROGRAM> <NOUAC>",
         L"" + writable + L"\\tool.exe <LOCATION>DESKTOPUSER <NAME>Writable <NOUAC>", L"</LINKS>",
         L"<MISCELLANEOUS>", L"KEEPLOGFILE:1", L"</MISCELLANEOUS>"}));
    RemoveTree(folder);
    package.CopySetup();
    const RunResult result = package.Run(L"/SILENT /D=" + folder);
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0u);

    const std::wstring log = LogPath(name);
    const Lines steps = StepTexts(LogLines(log));
    // The Writable link is the one the warning names, and its <NOUAC> tag is dropped.
    EXPECT_TRUE(
        Contains(steps, L" - Warning: Standard users can change the files in " + writable +
                            L", so no task that runs " + writable +
                            L"\\tool.exe as an administrator is "
                            L"created for Writable and the link/shortcut created will be the original one "
                            L"specified (i.e. the <NOUAC> tag has no effect)."));
    const Lines retarget = {
        L" - BEGIN modifying <NOUAC> links to point to ZEVIntermediary.exe (to run created tasks)",
        L" - Extract the ZEVIntermediary program to the program folder",
        L" - Success extracting ZEVIntermediary program to program folder",
        L" - END modifying <NOUAC> links to point to ZEVIntermediary.exe (to run created tasks)",
    };
    // The intermediary is extracted once, inside the block that rewrites the links.
    EXPECT_EQ(StepBlock(log, retarget.front(), retarget.back()), retarget);
    // Three tasks: the Writable link makes none.
    EXPECT_TRUE(Contains(steps, L" - Total number of tasks to process: 3"));

    // One task for the two links that differ only in their place, a second name for the same name.
    EXPECT_TRUE(TaskFileExists(TaskFile(taskFolder, start)));
    EXPECT_TRUE(TaskFileExists(TaskFile(taskFolder, start + L" - 2")));
    EXPECT_TRUE(TaskFileExists(TaskFile(taskFolder, L"Remove Élevé")));
    EXPECT_TRUE(platform::FileExists(intermediary));

    // The form is /R:<task>,<task folder> /A:<target> <arguments>. For the user links this gives
    // /R:Start Élevé & 100%,\ZEV Élevé 100% & Co /A:C:\zev-e2e\élevé 100% & co\runprobe.exe
    // C:\zev-e2e\nouac-probe.txt 0, with no quotes around the spaced paths.
    const std::wstring runArguments =
        L"/R:" + start + L",\\" + name + L" /A:" + probe + L" " + record + L" 0";
    const struct {
        std::wstring path;
        std::wstring target;
        std::wstring arguments;
    } links[] = {
        {linkFiles[0], intermediary, runArguments},
        {linkFiles[1], intermediary, runArguments},
        {linkFiles[2], intermediary,
         L"/R:" + start + L" - 2,\\" + name + L" /A:" + probe + L" " + record + L" 1"},
        {linkFiles[3], intermediary, L"/U:Remove Élevé,\\" + name + L" /Z:0"},
        {linkFiles[4], writable + L"\\tool.exe", L""},
    };
    for (const auto& expected : links) {
        const auto link = ReadShellLink(expected.path);
        ASSERT_TRUE(link) << expected.path;
        // Targets are compared without case, and arguments exactly, character for character.
        EXPECT_TRUE(EqualsNoCase(link->target, expected.target)) << expected.path << L": " << link->target;
        EXPECT_EQ(link->arguments, expected.arguments) << expected.path;
    }
    // Although the uninstall link now targets the intermediary, its icon still comes from the
    // uninstaller.
    EXPECT_TRUE(EqualsNoCase(ReadShellLink(links[3].path)->iconFile,
                             JoinPath(folder, L"Uninstall-" + clean + L".exe")));

    const auto records = uninstall::ParseUninstallDefinition(FileLines(JoinPath(folder, L"ZEVun.dat")));
    ASSERT_TRUE(records);
    // The intermediary is listed among the files to remove, which is why the uninstall below takes
    // it away.
    EXPECT_TRUE(std::any_of(records->files.begin(), records->files.end(),
                            [&](const std::wstring& file) { return EqualsNoCase(file, intermediary); }));

    // Wine cannot run the task: the intermediary starts nothing, says why and ends with 1.
    RunningProgram link(intermediary, runArguments, folder);
    ASSERT_TRUE(link.Started());
    HWND message = WaitForWindow(link.ProcessId(), name);
    ASSERT_NE(message, nullptr) << DescribeWindows(link.ProcessId());
    EXPECT_NE(StaticTexts(message).find(L"was not started"), std::wstring::npos) << StaticTexts(message);
    EXPECT_TRUE(ClickButton(message, L"OK"));
    ASSERT_TRUE(link.Wait(20000));
    EXPECT_EQ(link.ExitCode(), 1u);
    // A record file here would mean the intermediary started the probe itself after the task
    // failed.
    EXPECT_FALSE(platform::FileExists(record)) << "the program ran without the task";

    const RunResult removal = Uninstall(folder, clean);
    ASSERT_TRUE(removal.finished);
    EXPECT_EQ(removal.exitCode, 0u);
    // Each created task is removed, then the emptied task folder, the intermediary and all five
    // links, the Writable one included.
    for (const std::wstring& task : {start, start + L" - 2", std::wstring(L"Remove Élevé")})
        EXPECT_FALSE(TaskFileExists(TaskFile(taskFolder, task))) << task;
    EXPECT_FALSE(TaskFileExists(JoinPath(TasksFolder(), taskFolder.substr(1))))
        << "the emptied task folder goes";
    EXPECT_FALSE(platform::FileExists(intermediary));
    for (const std::wstring& link : linkFiles)
        EXPECT_FALSE(platform::FileExists(link)) << link;
    RemoveTree(writable);
}

} // namespace
} // namespace zev::test
