// Files in use under Wine: running programs that hold files of a patch are found and ended; files that
// a program holds open are replaced when Windows next starts ("wineboot -r" plays the restart), with
// their components registered after it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "core/codepage.h"
#include "core/text.h"
#include "harness/environment.h"
#include "harness/held_file.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/package.h"
#include "harness/registry_keys.h"
#include "harness/ui_driver.h"
#include "harness/waits.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"

namespace zev::test {
namespace {

// The limit in milliseconds for a whole run, or for the wait for a late window in one: 60 seconds.
constexpr DWORD kEnd = 60000;
// The value named after each component file holds the version that was registered; Registered
// reads it.
constexpr wchar_t kRegisteredKey[] = L"Software\\ZEVTest\\Registered";
// The current user's run-once list, read in the 64-bit view; a run that leaves components to
// register writes its ZEVRegMod command here.
constexpr wchar_t kRunOnceKey[] = L"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUNONCE";

// Builds the definition in the order PROGRAMINFO (name, version 1.0, then `programInfo`),
// MISCELLANEOUS and INSTALL. By default the log file is kept, which is the log the tests read.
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

// Removes the folder and makes it again, so that nothing left by an earlier case or run of the
// test stays in C:\zev-e2e\<name>.
std::wstring FreshFolder(const std::wstring& name) {
    const std::wstring folder = L"C:\\zev-e2e\\" + name;
    RemoveTree(folder);
    MakeFolders(folder);
    return folder;
}

// ASSERT_TRUE in a helper returning void ends only this helper, not the calling test, when the
// write fails.
void WriteText(const std::wstring& path, const std::string& bytes) {
    MakeFolders(platform::FolderOf(path));
    ASSERT_TRUE(platform::WriteFileBytes(path, bytes));
}

// A patch updates an installed program: "<name> Program 1.0" in `folder`, registered and with the
// uninstall file an install leaves there. Returns the patch's PATCHTHIS line.
std::wstring PatchedProgram(const std::wstring& name, const std::wstring& folder) {
    const std::wstring target = name + L" Program 1.0";
    const std::wstring file = JoinPath(folder, L"ZEVun.dat");
    // The smallest uninstall file: its program info and the closing line that names `target`, e.g.
    // "InUse Files Program 1.0".
    EXPECT_TRUE(platform::WriteFileBytes(
        file, TextLines({L"<PROGRAMINFO>", L"NAME:" + name + L" Program", L"VERSION:1.0", L"</PROGRAMINFO>",
                         L"*****END OF UNINSTALL DEFINITION FILE FOR " + target + L"*****"})));
    // The uninstall entry goes into the 32-bit view, and its UninstallString quotes the
    // uninstaller and then this file.
    platform::WriteRegistryString(HKEY_LOCAL_MACHINE, kUninstallKeys + target, L"UninstallString",
                                  RegistryView::View32,
                                  L"\"" + JoinPath(folder, L"Uninstall.exe") + L"\" \"" + file + L"\"");
    // The patch finds the installed program by this full name, e.g. "PATCHTHIS:InUse Files Program
    // 1.0".
    return L"PATCHTHIS:" + target;
}

std::wstring Listed(const std::wstring& path) {
    return L"\\??\\" + path;
}

// The position of a move in the list; -1 when it is not there.
int MoveAt(const std::vector<std::pair<std::wstring, std::wstring>>& moves, const std::wstring& from,
           const std::wstring& to) {
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (EqualsNoCase(moves[i].first, Listed(from)) && EqualsNoCase(moves[i].second, L"!" + Listed(to)))
            return static_cast<int>(i);
    }
    return -1;
}

// The command the run left for the next logon; empty when it left none.
std::optional<std::wstring> RunOnceCommand() {
    return platform::ReadRegistryString(HKEY_CURRENT_USER, kRunOnceKey, L"ZEVRegMod", RegistryView::View64);
}

// The component records its own registration there; the value is absent when the file was never
// registered.
std::optional<std::wstring> Registered(const std::wstring& fileName) {
    return platform::ReadRegistryString(HKEY_CURRENT_USER, kRegisteredKey, fileName, RegistryView::View64);
}

// The bytes of a fixture file, to compare placed or replaced components with.
std::string Fixture(const std::wstring& name) {
    return FileBytes(JoinPath(FixtureFolder(), name));
}

// Two files of a patch are held by running programs, one letting others read it and one not: both are
// copied beside the program, handed to the restart and replaced by it; the one that could not be read
// goes into the backup folder at the same restart, just before its replacement arrives.
TEST(RestartReplacement, HeldFilesAreReplacedAtTheNextRestart) {
    const std::wstring folder = FreshFolder(L"InUseFiles");
    const std::wstring shared = JoinPath(folder, L"shared.txt");
    const std::wstring exclusive = JoinPath(folder, L"exclusive.txt");
    const std::wstring free = JoinPath(folder, L"free.txt");
    WriteText(shared, "old shared");
    WriteText(exclusive, "old exclusive");
    WriteText(free, "old free");
    TestPackage package(L"inuse-files");
    package.CopySetup();
    package.WriteFile(L"shared.txt", "new shared");
    package.WriteFile(L"exclusive.txt", "new exclusive");
    package.WriteFile(L"free.txt", "new free");
    package.WriteDefinition(Definition(
        L"InUse Files", {L"TYPE:PATCH", L"UNINSTALLSUPPORT:0", PatchedProgram(L"InUse Files", folder)},
        {L"shared.txt<TO><PROGRAMFOLDER>\\shared.txt", L"exclusive.txt<TO><PROGRAMFOLDER>\\exclusive.txt",
         L"free.txt<TO><PROGRAMFOLDER>\\free.txt"}));
    // `shared` is held so that others can still read it, and `exclusive` is held with no sharing;
    // the names tell the two holders apart.
    HeldFile readable(shared, true, L"shared");
    HeldFile unreadable(exclusive, false, L"exclusive");
    ASSERT_TRUE(readable.Held());
    ASSERT_TRUE(unreadable.Held());

    // /NORESTART keeps the run from restarting Windows, so what it left for the restart can be
    // looked at before Restart plays it.
    const RunResult result = package.Run(L"/SILENT /NORESTART /D=\"" + folder + L"\"", kEnd);

    ASSERT_TRUE(result.finished);
    // 3010 means the run succeeded and needs a restart; when it is not, the run's return-error
    // text is shown.
    EXPECT_EQ(result.exitCode, 3010u) << ReturnErrorText().value_or(L"");
    // Replacements wait beside the program as zevprocren<n>.dat, numbered as the held files come:
    // 1 for shared.txt and 2 for exclusive.txt.
    const std::wstring temp1 = JoinPath(folder, L"zevprocren1.dat");
    const std::wstring temp2 = JoinPath(folder, L"zevprocren2.dat");
    EXPECT_EQ(FileBytes(temp1), "new shared");
    EXPECT_EQ(FileBytes(temp2), "new exclusive");
    // free.txt is held by no one, so it is replaced at once.
    EXPECT_EQ(FileBytes(free), "new free");
    const std::wstring backups = JoinPath(folder, L"OverwriteFileBackups\\1");
    // The readable original is copied into the backup folder now; the unreadable one cannot be, so
    // it is absent there until the restart moves it in.
    EXPECT_EQ(FileBytes(JoinPath(backups, L"shared.txt")), "old shared");
    EXPECT_FALSE(platform::FileExists(JoinPath(backups, L"exclusive.txt")));
    // Recorded as taken: the uninstaller and a rollback find it there after the restart.
    const std::string index = FileBytes(JoinPath(backups, L"ovindex.dat"));
    EXPECT_NE(index.find("exclusive.txt<TO>C:\\zev-e2e\\InUseFiles\\exclusive.txt"), std::string::npos)
        << index;

    // The moves in the order the system makes them at the restart, which is the order that
    // MoveAt's indexes compare.
    const auto moves = PendingMoves();
    EXPECT_GE(MoveAt(moves, temp1, shared), 0);
    const int backupMove = MoveAt(moves, exclusive, JoinPath(backups, L"exclusive.txt"));
    const int replacement = MoveAt(moves, temp2, exclusive);
    EXPECT_GE(backupMove, 0);
    EXPECT_GT(replacement, backupMove) << "the original must leave before its replacement arrives";

    // For shared.txt the backup and removal steps come before the in-use finding, whereas for
    // exclusive.txt the backup step comes after the temp file is written and leaves the original
    // to the restart.
    const std::vector<std::wstring> steps = StepTexts(LogLines(LogPath(L"InUseFiles")));
    EXPECT_TRUE(InOrder(
        steps, {L" - Processing file (ERROR MODE 1): " + package.Path(L"shared.txt") + L"<TO>" + shared,
                L" - Back up original file to OverwriteFileBackups folder", L" - Remove original file",
                L" - File is IN USE!", L" - Will overwrite on Reboot", L" - Reboot mode will be set",
                L" - Writing temp file to program path as: zevprocren1.dat",
                L" - Now processing to set file for reboot replace", L" - Done processing this file",
                L" - Processing file (ERROR MODE 1): " + package.Path(L"exclusive.txt") + L"<TO>" + exclusive,
                L" - File is IN USE!", L" - Writing temp file to program path as: zevprocren2.dat",
                L" - Back up original file to OverwriteFileBackups folder",
                L" - The original file is held open with no sharing, so it moves into the backup "
                L"folder at the next restart",
                L" - Now processing to set file for reboot replace", L" - Done processing this file",
                L" - END Copying Files"}));

    // The holders let go first, as running programs end before Windows restarts; Restart then
    // plays the restart with wineboot -r.
    readable.Release();
    unreadable.Release();
    Restart();
    EXPECT_EQ(FileBytes(shared), "new shared");
    EXPECT_EQ(FileBytes(exclusive), "new exclusive");
    EXPECT_EQ(FileBytes(JoinPath(backups, L"exclusive.txt")), "old exclusive");
    EXPECT_FALSE(platform::FileExists(temp1));
    EXPECT_FALSE(platform::FileExists(temp2));
    // After the restart no move that names the folder is left pending, and both temp files are
    // gone.
    EXPECT_FALSE(Names(PendingMoves(), folder));
    // The log stays because of KEEPLOGFILE:1, so it is removed here to keep a later run from
    // reading it.
    platform::DeleteFilePath(LogPath(L"InUseFiles"));
}

// Held 64-bit components outside the program folder (held as a running program holds a library it
// uses), one registered and one marked <NOREG>: both wait in "ZEVregisf.dat", and the run-once command has
// the uninstaller (or, without one, a copy of it) register only the first after the restart.
TEST(RestartRegistration, OnlyComponentsToRegisterAreRegisteredAfterTheRestart) {
    const struct {
        const wchar_t* name;
        bool uninstaller;
    } cases[] = {{L"InUse Components", true}, {L"InUse NoUninstaller", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.uninstaller ? "with uninstaller" : "without uninstaller"));
        // E.g. "InUse Components" gives "InUseComponents", which names the case's folders, package
        // and log.
        const std::wstring cleanName = ReplaceAllNoCase(c.name, L" ", L"");
        const std::wstring folder = FreshFolder(cleanName);
        // Without an uninstaller the components lie in a folder whose name the ANSI code page cannot hold;
        // the definition reaches it through an environment token.
        const std::wstring shared = FreshFolder(L"SharedFor" + cleanName + (c.uninstaller ? L"" : L" Κοινά"));
        // The <%ZEVINUSESHARED%> token of the definition reads this variable; it is cleared again
        // at the end of the case.
        SetEnvironmentVariableW(L"ZEVINUSESHARED", shared.c_str());
        const std::wstring yes = JoinPath(shared, L"zvinuseyes.dll");
        const std::wstring no = JoinPath(shared, L"zvinuseno.dll");
        // Version 1.0 of the test component is placed at both targets and then held, while the
        // package brings version 2.0 of it under the same names.
        ASSERT_TRUE(PlaceFixture(L"comp_1_0.dll", yes));
        ASSERT_TRUE(PlaceFixture(L"comp_1_0.dll", no));
        // Clears what an earlier case or run left, the registration records and the run-once
        // command, so that what is read later comes from this run.
        for (const wchar_t* name : {L"zvinuseyes.dll", L"zvinuseno.dll"})
            platform::DeleteRegistryValue(HKEY_CURRENT_USER, kRegisteredKey, name, RegistryView::View64);
        platform::DeleteRegistryValue(HKEY_CURRENT_USER, kRunOnceKey, L"ZEVRegMod", RegistryView::View64);
        TestPackage package(L"inuse-" + cleanName);
        package.CopySetup();
        ASSERT_TRUE(PlaceFixture(L"comp_2_0.dll", package.Path(L"zvinuseyes.dll")));
        ASSERT_TRUE(PlaceFixture(L"comp_2_0.dll", package.Path(L"zvinuseno.dll")));
        // INSTALLAS64BIT:1 makes the run handle the components as 64-bit, as the "(64-bit)" steps
        // and <64BIT> marks below show; the second case also has no uninstaller.
        std::vector<std::wstring> info = {L"INSTALLAS64BIT:1"};
        if (!c.uninstaller)
            info.push_back(L"UNINSTALLSUPPORT:0");
        package.WriteDefinition(Definition(c.name, info,
                                           {L"zvinuseyes.dll<TO><%ZEVINUSESHARED%>\\zvinuseyes.dll",
                                            L"zvinuseno.dll<TO><%ZEVINUSESHARED%>\\zvinuseno.dll<NOREG>"}));
        // Both are held with sharing, so the old copies stay readable while held.
        HeldFile heldYes(yes, true, cleanName + L"-yes");
        HeldFile heldNo(no, true, cleanName + L"-no");
        ASSERT_TRUE(heldYes.Held());
        ASSERT_TRUE(heldNo.Held());

        const RunResult result = package.Run(L"/SILENT /NORESTART /D=\"" + folder + L"\"", kEnd);

        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 3010u) << ReturnErrorText().value_or(L"");
        // Both new copies wait beside the program, numbered in the order of the install lines.
        EXPECT_TRUE(FileBytes(JoinPath(folder, L"zevprocren1.dat")) == Fixture(L"comp_2_0.dll"));
        EXPECT_TRUE(FileBytes(JoinPath(folder, L"zevprocren2.dat")) == Fixture(L"comp_2_0.dll"));
        // One line per held component, each ended by CR LF: its path, <64BIT>, then <YESREG> for
        // the one to register or <NOREG> for the other.
        const std::wstring listed = yes + L"<64BIT><YESREG>\r\n" + no + L"<64BIT><NOREG>\r\n";
        // With the uninstaller the list is in the ANSI code page; without one it is UTF-8 behind a
        // byte-order mark.
        EXPECT_EQ(FileBytes(JoinPath(folder, L"ZEVregisf.dat")),
                  c.uninstaller ? WideToAnsi(listed) : "\xEF\xBB\xBF" + WideToUtf8(listed));
        // The command runs the program's own uninstaller, or ZEVExtraProc.exe when there is none,
        // which must be a byte-for-byte copy of the uninstaller. /PROCREG names the program folder
        // that holds ZEVregisf.dat.
        const std::wstring program =
            JoinPath(folder, c.uninstaller ? L"Uninstall-" + cleanName + L".exe" : L"ZEVExtraProc.exe");
        EXPECT_EQ(RunOnceCommand(), L"\"" + program + L"\" /PROCREG:\"" + folder + L"\"");
        if (!c.uninstaller) {
            EXPECT_TRUE(FileBytes(program) == FileBytes(JoinPath(BinFolder(), L"ZEVUninstaller.exe")));
        }
        // Each component goes through unregistering the old one, the in-use handling and its line
        // in ZEVregisf.dat. The run-once line is counted below because two components need it but
        // it must appear once.
        const std::vector<std::wstring> steps = StepTexts(LogLines(LogPath(cleanName)));
        EXPECT_TRUE(
            InOrder(steps, {L" - Unregister existing file (64-bit)", L" - Call InUseProcess (64-bit)",
                            L" - File is IN USE!", L" - Write ZEVregisf.dat to program path",
                            L" - Write to ZEVregisf.dat as 64-bit", L" - Done processing this file",
                            L" - Call InUseProcess (64-bit)", L" - Write ZEVregisf.dat to program path"}));
        const std::wstring runOnceLine =
            c.uninstaller
                ? L" - Write RunOnce key to uninstaller prog which will just process the registering of "
                  L"sys files after restart"
                : L" - Write RunOnce key to uninstaller prog (in prog folder) which will just process the "
                  L"registering of sys files after restart";
        EXPECT_EQ(std::count(steps.begin(), steps.end(), runOnceLine), 1) << "the command is written once";

        heldYes.Release();
        heldNo.Release();
        Restart();
        // After the restart both files are the new version, the <NOREG> one too: only the
        // registration tells them apart.
        EXPECT_TRUE(FileBytes(yes) == Fixture(L"comp_2_0.dll"));
        EXPECT_TRUE(FileBytes(no) == Fixture(L"comp_2_0.dll"));
        // Windows runs the command at the next logon; Wine's restart leaves the current user's run-once
        // list alone, so the test runs it as the logon would.
        if (const auto command = RunOnceCommand()) {
            const std::size_t close = command->find(L'"', 1);
            ASSERT_NE(close, std::wstring::npos);
            const RunResult registration =
                RunProgram(command->substr(1, close - 1), Trim(command->substr(close + 1)), L"C:\\");
            ASSERT_TRUE(registration.finished);
            EXPECT_EQ(registration.exitCode, 0u);
            // Removed as Windows removes a run-once value it runs, so that the next case starts
            // without it.
            platform::DeleteRegistryValue(HKEY_CURRENT_USER, kRunOnceKey, L"ZEVRegMod", RegistryView::View64);
        }
        // Only the <YESREG> component was registered, and it recorded version 2.0.0.0.
        EXPECT_EQ(Registered(L"zvinuseyes.dll"), L"2.0.0.0");
        EXPECT_FALSE(Registered(L"zvinuseno.dll"));
        // Clears the variable and the shared folder, so the next case makes its own folder and
        // token value.
        SetEnvironmentVariableW(L"ZEVINUSESHARED", nullptr);
        RemoveTree(shared);
        platform::DeleteFilePath(LogPath(cleanName));
    }
}

// A failed install takes back its replacements: nothing of it waits for the restart.
TEST(RestartReplacement, AFailedInstallLeavesNothingForTheRestart) {
    const std::wstring folder = FreshFolder(L"InUseFailed");
    const std::wstring held = JoinPath(folder, L"held.txt");
    WriteText(held, "old held");
    TestPackage package(L"inuse-failed");
    package.CopySetup();
    package.WriteFile(L"held.txt", "new held");
    package.WriteDefinition(Definition(
        L"InUse Failed", {L"TYPE:PATCH", L"UNINSTALLSUPPORT:0", PatchedProgram(L"InUse Failed", folder)},
        {L"held.txt<TO><PROGRAMFOLDER>\\held.txt", L"missing.txt<TO><PROGRAMFOLDER>\\missing.txt"}));
    // Held with no sharing, as the exclusive file of the first test was.
    HeldFile holder(held, false, L"failed");
    ASSERT_TRUE(holder.Held());

    const RunResult result = package.Run(L"/SILENT /NORESTART /D=\"" + folder + L"\"", kEnd);

    ASSERT_TRUE(result.finished);
    // 3: the run failed, and with it everything it had set up for the restart was taken back.
    EXPECT_EQ(result.exitCode, 3u);
    EXPECT_FALSE(Names(PendingMoves(), folder));
    EXPECT_FALSE(platform::FileExists(JoinPath(folder, L"zevprocren1.dat")));
    holder.Release();
    Restart();
    // The restart changes nothing, and the old text stays.
    EXPECT_EQ(FileBytes(held), "old held");
    platform::DeleteFilePath(LogPath(L"InUseFailed"));
}

// A copy of the waiter fixture running as `path` until its event is set.
class RunningCopy {
public:
    // event_ is declared before program_, so the event exists before the waiter starts and finds
    // it. The event's name is the waiter's argument, and it runs in C:\.
    RunningCopy(const std::wstring& path, const std::wstring& event)
        : event_(CreateEventW(nullptr, TRUE, FALSE, event.c_str())), program_(path, event, L"C:\\") {}
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;
    // Setting the event lets the waiter end by itself; up to 20 seconds are waited so that no copy
    // stays running after its test.
    ~RunningCopy() {
        SetEvent(event_.get());
        program_.Wait(20000);
    }
    bool Started() const { return program_.Started(); }
    // Wait(0) only looks: it is true when the process has already ended.
    bool Running() { return !program_.Wait(0); }
    bool Ended() { return program_.Wait(0); }
    DWORD ExitCode() const { return program_.ExitCode(); }
    DWORD Id() const { return program_.ProcessId(); }

private:
    // Made before program_ and destroyed after it, so the waiter always has its event to wait for.
    platform::UniqueHandle event_;
    RunningProgram program_;
};

// A patched program's folder with a data.txt to replace, one program inside the folder and one in
// its sibling folder, and the patch package.
struct PatchWithPrograms {
    std::wstring folder;
    std::wstring app;     // a program of the folder
    std::wstring sibling; // a program of a folder whose name begins with the same text
    TestPackage package;
};

// `program` is the fixture that runs as the folder's program.
PatchWithPrograms MakePatchWithPrograms(const std::wstring& name,
                                        const std::wstring& program = L"waiter.exe") {
    // The sibling folder is <name>2, e.g. C:\zev-e2e\PatchRunning2, whose path begins with the
    // program folder's path, C:\zev-e2e\PatchRunning.
    PatchWithPrograms patch{FreshFolder(name), L"", L"", TestPackage(L"inuse-" + name)};
    patch.app = JoinPath(patch.folder, L"bin\\app.exe");
    patch.sibling = JoinPath(FreshFolder(name + L"2"), L"other.exe");
    // app.exe lies in the bin subfolder, so the folder check must reach below the top level; the
    // sibling always runs the waiter.
    EXPECT_TRUE(PlaceFixture(program, patch.app));
    EXPECT_TRUE(PlaceFixture(L"waiter.exe", patch.sibling));
    WriteText(JoinPath(patch.folder, L"data.txt"), "old data");
    patch.package.CopySetup();
    patch.package.WriteFile(L"data.txt", "new data");
    patch.package.WriteDefinition(
        Definition(name, {L"TYPE:PATCH", L"UNINSTALLSUPPORT:0", PatchedProgram(name, patch.folder)},
                   {L"data.txt<TO><PROGRAMFOLDER>\\data.txt"}));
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
    // The app, ended by the patch, is seen as ended with exit code 0.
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
    // Both programs appear in the list of running processes, but only the app is ended.
    EXPECT_TRUE(Contains(steps, Listed(patch.app, app.Id())));
    EXPECT_TRUE(Contains(steps, Listed(patch.sibling, sibling.Id())));
    EXPECT_FALSE(Contains(steps, L" - Ended process: " + patch.sibling + L"    ProcID:" +
                                     std::to_wstring(sibling.Id())));
    platform::DeleteFilePath(LogPath(L"PatchRunning"));
}

// An interactive patch asks first: No (a click sent from another process) leaves the program running
// and the patch goes on; Yes (Enter on the default button) ends it.
TEST(RunningProcesses, InteractivePatchAsksFirst) {
    // Each answer gets a fresh folder, package, running app and log.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        const std::wstring name = yes ? L"PatchAskedYes" : L"PatchAskedNo";
        PatchWithPrograms patch = MakePatchWithPrograms(name);
        RunningCopy app(patch.app, L"ZEVTestAsked" + name);
        ASSERT_TRUE(app.Started());
        // Started without /SILENT, so the patch shows its windows and asks.
        RunningProgram setup(patch.package.SetupPath(), L"/D=\"" + patch.folder + L"\"",
                             patch.package.Folder());
        // The patch window first: Next applies the patch.
        HWND patchWindow = WaitForWindow(setup.ProcessId(), name + L" 1.0");
        ASSERT_NE(patchWindow, nullptr) << DescribeWindows(setup.ProcessId());
        ASSERT_TRUE(ClickButton(patchWindow, L"Next >"));

        // The question about closing programs comes as a window titled Setup.
        HWND question = WaitForWindow(setup.ProcessId(), L"Setup");
        ASSERT_NE(question, nullptr);
        Screenshot(question, L"inuse-question");
        const std::wstring text = StaticTexts(question);
        for (const wchar_t* part :
             {L"In order to patch this program, it is important that one or more of your open programs be "
              L"closed.",
              L"Do you want this setup program to close them for you automatically before proceeding?"})
            EXPECT_NE(text.find(part), std::wstring::npos) << std::string(part, part + wcslen(part));
        // Enter goes to the foreground window, which PressKey waits to be the question;
        // ClickButton sends BM_CLICK without waiting for what follows.
        if (yes)
            ASSERT_TRUE(PressKey(question, VK_RETURN)); // the default button
        else
            ASSERT_TRUE(ClickButton(question, L"No"));
        // Either answer ends in the success notice, because data.txt is replaced whether or not
        // the app still runs.
        HWND applied = WaitForWindowSaying(setup.ProcessId(), L"Notice",
                                           L"The update patch was installed successfully.", kEnd);
        ASSERT_NE(applied, nullptr) << DescribeWindows(setup.ProcessId());
        ASSERT_TRUE(ClickButton(applied, L"OK"));

        ASSERT_TRUE(setup.Wait(kEnd));
        EXPECT_EQ(setup.ExitCode(), 0u);
        // The app ended only when the answer was Yes.
        EXPECT_EQ(app.Ended(), yes);
        EXPECT_EQ(FileBytes(JoinPath(patch.folder, L"data.txt")), "new data");
        const std::vector<std::wstring> steps = StepTexts(LogLines(LogPath(name)));
        EXPECT_TRUE(
            Contains(steps, yes ? L" - User wants them to end, so we'll kill the processes"
                                : L" - User doesn't want them to end, so we'll leave the processes alone"));
        platform::DeleteFilePath(LogPath(name));
    }
}

// Programs outside the program folder count when the patch writes them: an exact target, and a file a
// wildcard entry reaches in a subfolder. A silent patch ends both and replaces them.
TEST(RunningProcesses, ProgramsOutsideTheFolderThatThePatchWrites) {
    const std::wstring folder = FreshFolder(L"PatchOutsideApp");
    const std::wstring outside = FreshFolder(L"PatchOutside");
    const std::wstring one = JoinPath(outside, L"exact\\one.exe");
    const std::wstring two = JoinPath(outside, L"wild\\sub\\two.exe");
    ASSERT_TRUE(PlaceFixture(L"waiter.exe", one));
    ASSERT_TRUE(PlaceFixture(L"waiter.exe", two));
    TestPackage package(L"inuse-PatchOutside");
    package.CopySetup();
    package.WriteFile(L"one.exe", "new one");
    package.WriteFile(L"wild\\sub\\two.exe", "new two");
    package.WriteDefinition(Definition(
        L"PatchOutside", {L"TYPE:PATCH", L"UNINSTALLSUPPORT:0", PatchedProgram(L"PatchOutside", folder)},
        {L"one.exe<TO>" + one, L"wild\\*.exe<RECURSIVE><TO>" + JoinPath(outside, L"wild")}));
    RunningCopy runningOne(one, L"ZEVTestOutsideOne");
    RunningCopy runningTwo(two, L"ZEVTestOutsideTwo");
    ASSERT_TRUE(runningOne.Started());
    ASSERT_TRUE(runningTwo.Started());

    // Silent, so both programs are ended without a question and the run goes on.
    const RunResult result = package.Run(L"/SILENT /D=\"" + folder + L"\"", kEnd);

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u) << ReturnErrorText().value_or(L"");
    EXPECT_TRUE(runningOne.Ended());
    EXPECT_TRUE(runningTwo.Ended());
    EXPECT_EQ(FileBytes(one), "new one");
    EXPECT_EQ(FileBytes(two), "new two");
    const std::vector<std::wstring> steps = StepTexts(LogLines(LogPath(L"PatchOutside")));
    // Each outside program is logged by its path before the program folder is checked; on failure
    // the whole log is shown.
    EXPECT_TRUE(
        InOrder(steps, {L" - Check to see if any non-install folder files from the target paths are running",
                        L" - Interferring Process: " + one, L" - Interferring Process: " + two,
                        L" - Check if any install folder files are currently running processes",
                        L" - User wants them to end, so we'll kill the processes",
                        L" - Processes killed successfully - now continuing"}))
        << WideToUtf8(ReadAnsiFile(LogPath(L"PatchOutside")).value_or(L"(no log)"));
    // Nothing runs in the program folder itself, so no folder-wide line is logged for it.
    EXPECT_FALSE(Contains(steps, L" - Inteferring Process: One or more files in: " + folder));
    platform::DeleteFilePath(LogPath(L"PatchOutside"));
}

// A program of the folder that refuses to be ended: a silent patch gives up with 7 and its reason, before
// touching any file; a passive one says so in a notice and goes on once it is closed.
TEST(RunningProcesses, ProgramsThatCannotBeEnded) {
    // Logged in both modes once ending has failed, right after the choice to end the programs.
    const std::wstring couldNot = L" - One or more processes couldn't be stopped - alert user to close their "
                                  L"programs manually, then continue";
    for (const bool silent : {true, false}) {
        SCOPED_TRACE(silent ? "silent" : "passive");
        const std::wstring name = silent ? L"PatchUnendableSilent" : L"PatchUnendablePassive";
        // The app runs unendable.exe instead of the waiter; the sibling is the waiter as always.
        PatchWithPrograms patch = MakePatchWithPrograms(name, L"unendable.exe");
        RunningCopy app(patch.app, L"ZEVTest" + name);
        ASSERT_TRUE(app.Started());
        // Removes the return-error text an earlier run left, so that the text read for the silent
        // case belongs to this run.
        DeleteReturnError();
        RunningProgram setup(patch.package.SetupPath(),
                             (silent ? L"/SILENT" : L"/PASSIVE") + std::wstring(L" /NORESTART /D=\"") +
                                 patch.folder + L"\"",
                             patch.package.Folder());
        // Only the passive run shows the notice, and it goes on only after the test presses OK.
        if (!silent) {
            HWND notice = WaitForWindowSaying(setup.ProcessId(), L"Notice", L"couldn't be ended");
            ASSERT_NE(notice, nullptr) << WideToAnsi(DescribeWindows(setup.ProcessId()));
            Screenshot(notice, L"inuse-not-ended");
            EXPECT_NE(
                StaticTexts(notice).find(
                    L"One or more of the processes that needed to be closed for install to be successful, "
                    L"couldn't be ended. It is recommended that you manually close all of your "
                    L"non-Setup-related open programs before clicking OK."),
                std::wstring::npos);
            ASSERT_TRUE(ClickButton(notice, L"OK"));
        }

        ASSERT_TRUE(setup.Wait(kEnd));
        // Both runs leave the app running.
        EXPECT_TRUE(app.Running());
        const std::vector<std::wstring> steps = StepTexts(LogLines(LogPath(name)));
        EXPECT_TRUE(InOrder(steps, {L" - User wants them to end, so we'll kill the processes", couldNot}))
            << WideToUtf8(ReadAnsiFile(LogPath(name)).value_or(L"(no log)"));
        // Each program that stays is logged with the reason the system gave.
        const std::wstring notEnded =
            L" - Could not end process: " + patch.app + L"    ProcID:" + std::to_wstring(app.Id()) + L" (";
        EXPECT_EQ(std::count_if(steps.begin(), steps.end(),
                                [&](const std::wstring& step) { return step.starts_with(notEnded); }),
                  1);
        // Silent: exit code 7, the reason in the return-error text, data.txt untouched and copying
        // never begun. Passive: after OK the patch goes on and replaces data.txt.
        if (silent) {
            EXPECT_EQ(setup.ExitCode(), 7u);
            EXPECT_EQ(ReturnErrorText(),
                      L"One or more of your open processes needed to be closed for install to "
                      L"be successful, but couldn't be automatically ended.");
            EXPECT_EQ(FileBytes(JoinPath(patch.folder, L"data.txt")), "old data");
            EXPECT_FALSE(Contains(steps, L" - BEGIN Copying Files"));
        } else {
            EXPECT_EQ(setup.ExitCode(), 0u) << ReturnErrorText().value_or(L"");
            EXPECT_EQ(FileBytes(JoinPath(patch.folder, L"data.txt")), "new data");
        }
        DeleteReturnError();
        platform::DeleteFilePath(LogPath(name));
    }
}

// An upgrade into the folder of the version it replaces cannot leave that version's program running: No
// to the question ends the run with 7 and both the old version and its program stay as they were.
TEST(RunningProcesses, DecliningOnAnUpgradeIntoItsOwnFolderEndsWith7) {
    const std::wstring name = L"ZEV Upgrade Running & 100%";
    const std::wstring folder = FreshFolder(L"UpgradeRunning");
    // Forgets both versions first, so that the uninstall keys checked at the end come from this
    // run alone.
    for (const wchar_t* version : {L" 1.0", L" 2.0"})
        ForgetInstalledVersion(name + version);
    // Each version's package installs the waiter as app.exe into the program folder and shows the
    // classic window.
    auto write = [&](TestPackage& package, const std::wstring& version, std::vector<std::wstring> info) {
        package.CopySetup();
        ASSERT_TRUE(PlaceFixture(L"waiter.exe", package.Path(L"app.exe")));
        std::vector<std::wstring> lines = {L"<PROGRAMINFO>", L"NAME:" + name, L"VERSION:" + version};
        lines.insert(lines.end(), info.begin(), info.end());
        lines.insert(lines.end(), {L"</PROGRAMINFO>", L"<GUI>", L"GUITYPE:CLASSIC", L"</GUI>",
                                   L"<MISCELLANEOUS>", L"KEEPLOGFILE:1", L"</MISCELLANEOUS>", L"<INSTALL>",
                                   L"app.exe<TO><PROGRAMFOLDER>", L"</INSTALL>"});
        package.WriteDefinition(lines);
    };
    TestPackage first(L"upgrade-running-1");
    write(first, L"1.0", {});
    // Version 1.0 installs silently, and its app is then started from the installed folder.
    const RunResult one = first.Run(L"/SILENT /D=\"" + folder + L"\"", kEnd);
    ASSERT_TRUE(one.finished);
    ASSERT_EQ(one.exitCode, 0u);
    const std::wstring app = JoinPath(folder, L"app.exe");
    // The installed bytes, to show at the end that the upgrade left the file alone.
    const std::string installed = FileBytes(app);
    RunningCopy running(app, L"ZEVTestUpgradeRunning");
    ASSERT_TRUE(running.Started());

    TestPackage second(L"upgrade-running-2");
    // Mode 3 keeps the earlier folder.
    write(second, L"2.0", {L"TYPE:APPWITHUPGRADE", L"UPGRADETHIS:" + name + L" 1.0", L"UPGRADEFOLDERMODE:3"});
    // With no arguments the upgrade runs interactively and shows its window.
    RunningProgram setup(second.SetupPath(), L"", second.Folder());
    HWND window = WaitForWindow(setup.ProcessId(), name + L" 2.0 Setup Program");
    ASSERT_NE(window, nullptr) << WideToAnsi(DescribeWindows(setup.ProcessId()));
    ASSERT_TRUE(PressKey(window, VK_RETURN)); // Install Now is the default button
    HWND question = WaitForWindow(setup.ProcessId(), L"Setup");
    ASSERT_NE(question, nullptr) << WideToAnsi(DescribeWindows(setup.ProcessId()));
    // No to ending the running app, whose folder the upgrade keeps as its own.
    ASSERT_TRUE(ClickButton(question, L"No"));
    HWND notice = WaitForWindowSaying(setup.ProcessId(), L"Notice", L"Because of the nature of this upgrade");
    ASSERT_NE(notice, nullptr) << WideToAnsi(DescribeWindows(setup.ProcessId()));
    EXPECT_NE(StaticTexts(notice).find(
                  L"Because of the nature of this upgrade, since you chose not to end the interferring "
                  L"processes, the upgrade cannot continue.  You should manually close all open programs and "
                  L"then try again."),
              std::wstring::npos)
        << WideToAnsi(StaticTexts(notice));
    ASSERT_TRUE(ClickButton(notice, L"OK"));

    ASSERT_TRUE(setup.Wait(kEnd));
    // 7, while the app keeps running, its file and the 1.0 uninstall key stay, and no 2.0 key is
    // written.
    EXPECT_EQ(setup.ExitCode(), 7u);
    EXPECT_TRUE(running.Running());
    EXPECT_EQ(FileBytes(app), installed);
    EXPECT_TRUE(platform::RegistryKeyExists(HKEY_LOCAL_MACHINE, kUninstallKeys + name + L" 1.0",
                                            RegistryView::View32));
    EXPECT_FALSE(platform::RegistryKeyExists(HKEY_LOCAL_MACHINE, kUninstallKeys + name + L" 2.0",
                                             RegistryView::View32));
    const std::wstring log = LogPath(name);
    EXPECT_TRUE(Contains(StepTexts(LogLines(log)),
                         L" - The user doesn't want them to end, but this is an upgrade where the OLD folder "
                         L"and NEW folder are the same and one of the processes is in the folder - cannot "
                         L"continue."));
    platform::DeleteFilePath(log);
}

// An interactive install that needs a restart says so in its success dialog and offers the box that
// puts the restart off. Ticked, nothing restarts; unticked, OK restarts Windows, which replaces the file.
TEST(RestartSuccess, ClassicSuccessDialogOffersTheRestart) {
    for (const bool later : {true, false}) {
        SCOPED_TRACE(later ? "restart later" : "restart now");
        const std::wstring folder = FreshFolder(L"InUseClassic");
        // The held file lies outside the program folder, while its replacement waits inside it as
        // zevprocren1.dat.
        const std::wstring outside = FreshFolder(L"HeldBesideInUseClassic");
        const std::wstring held = JoinPath(outside, L"held.txt");
        const std::wstring temp = JoinPath(folder, L"zevprocren1.dat");
        WriteText(held, "old held");
        ForgetInstalledVersion(L"InUse Classic 1.0");
        TestPackage package(L"inuse-classic");
        package.CopySetup();
        package.WriteFile(L"held.txt", "new held");
        // An empty miscellaneous list, so this install keeps no log and the test reads none.
        std::vector<std::wstring> lines =
            Definition(L"InUse Classic", {}, {L"OVERWRITE:1", L"held.txt<TO>" + held}, {});
        // With no program-info lines added, index 4 is just after </PROGRAMINFO>, so the GUI
        // section goes between PROGRAMINFO and MISCELLANEOUS.
        lines.insert(lines.begin() + 4, {L"<GUI>", L"GUITYPE:CLASSIC", L"</GUI>"});
        package.WriteDefinition(lines);
        // Held with sharing; each case has its own holder name.
        HeldFile holder(held, true, later ? L"classic-later" : L"classic-now");
        ASSERT_TRUE(holder.Held());
        RunningProgram setup(package.SetupPath(), L"/D=\"" + folder + L"\"", package.Folder());

        HWND window = WaitForWindow(setup.ProcessId(), L"InUse Classic 1.0 Setup Program");
        ASSERT_NE(window, nullptr);
        // The Install Now button's text holds a line break, CR LF.
        ASSERT_TRUE(ClickButton(window, L"Install\r\nNow!"));
        HWND success = WaitForWindow(setup.ProcessId(), L"Install Successful", 30000);
        ASSERT_NE(success, nullptr) << WideToAnsi(DescribeWindows(setup.ProcessId()));
        if (later)
            Screenshot(success, L"inuse-success-restart");
        EXPECT_NE(
            StaticTexts(success).find(L"Your computer must be restarted in order for this program to work "
                                      L"correctly. When you click OK, your computer will restart. Please "
                                      L"save any open documents before clicking OK."),
            std::wstring::npos);
        std::vector<Control> controls = ControlsOf(success);
        // The box that puts off the restart is shown and unticked, and no box to open the program
        // is offered.
        const Control* box = FindControl(controls, L"Do not restart now - I will restart later");
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->visible);
        EXPECT_FALSE(box->checked);
        EXPECT_EQ(FindControl(controls, L"Open the InUse Classic program when you click OK"), nullptr);
        if (later) {
            // The controls are read again because the earlier list holds each control's state from
            // the moment it was read.
            SetCheck(box->handle, true);
            controls = ControlsOf(success);
            box = FindControl(controls, L"Do not restart now - I will restart later");
            ASSERT_TRUE(box && box->checked);
            Screenshot(success, L"inuse-success-restart-declined");
        } else {
            // Programs let go of their files before Windows restarts.
            holder.Release();
        }
        // With the box ticked, OK only ends the run; unticked, it restarts Windows.
        ASSERT_TRUE(ClickButton(success, L"OK"));

        ASSERT_TRUE(setup.Wait(kEnd));
        EXPECT_EQ(setup.ExitCode(), 0u);
        // Later: the replacement waits with its move pending, and the test's Restart places it.
        // Now: the restart OK started places it, polled for up to 30 seconds.
        if (later) {
            EXPECT_EQ(FileBytes(temp), "new held");
            EXPECT_GE(MoveAt(PendingMoves(), temp, held), 0);
            holder.Release();
            Restart();
            EXPECT_EQ(FileBytes(held), "new held");
        } else {
            EXPECT_TRUE(WaitUntil(
                [&] { return !platform::FileExists(temp) && FileBytes(held) == "new held"; }, 30000))
                << "the restart did not happen";
        }
    }
}

// An unattended run that needs a restart restarts Windows itself, unless /NORESTART or /IU puts it off;
// then it ends with 3010. A move the test leaves for the restart tells whether one happened.
TEST(RestartFinish, UnattendedRunsRestartUnlessToldNotTo) {
    const struct {
        const wchar_t* arguments;
        bool restarts;
    } cases[] = {
        {L"/SILENT", true}, {L"/PASSIVE", true}, {L"/SILENT /IU", false}, {L"/PASSIVE /NORESTART", false}};
    // The same folder serves every case and is emptied at the start of each.
    const std::wstring folder = L"C:\\zev-e2e\\RestartFinish";
    const std::wstring waiting = JoinPath(folder, L"waiting.txt");
    const std::wstring moved = JoinPath(folder, L"moved.txt");
    TestPackage package(L"restart-finish");
    package.CopySetup();
    package.WriteFile(L"app.txt", "app");
    package.WriteDefinition(
        Definition(L"Restart Finish", {}, {L"app.txt<TO><PROGRAMFOLDER>\\app.txt"}, {L"REBOOT:1"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << WideToAnsi(c.arguments));
        FreshFolder(L"RestartFinish");
        ForgetInstalledVersion(L"Restart Finish 1.0");
        // A move the test itself leaves for the restart: waiting.txt becomes moved.txt only when
        // Windows restarts.
        WriteText(waiting, "waiting");
        ASSERT_TRUE(MoveFileExW(waiting.c_str(), moved.c_str(),
                                MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));

        // The harness puts off the restart of every unattended run; here the restart is what is tested.
        const RunResult result =
            RunProgram(package.SetupPath(), std::wstring(c.arguments) + L" /D=\"" + folder + L"\"",
                       package.Folder(), kEnd);

        ASSERT_TRUE(result.finished);
        // 0 when the run restarts Windows itself, 3010 when it puts the restart off.
        EXPECT_EQ(result.exitCode, c.restarts ? 0u : 3010u) << ReturnErrorText().value_or(L"");
        EXPECT_EQ(FileBytes(JoinPath(folder, L"app.txt")), "app");
        if (c.restarts) {
            // A restart shows as moved.txt being there and no pending move left under the folder.
            EXPECT_TRUE(WaitUntil(
                [&] { return platform::FileExists(moved) && !Names(PendingMoves(), folder); }, 30000))
                << "the restart did not happen";
        } else {
            // Put off: the move is still pending, and Restart plays it so that the next case
            // begins with none.
            EXPECT_FALSE(platform::FileExists(moved));
            EXPECT_GE(MoveAt(PendingMoves(), waiting, moved), 0);
            Restart();
        }
    }
}

} // namespace
} // namespace zev::test
