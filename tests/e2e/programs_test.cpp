// Programs started by the install and at its end, file associations, and the elevation the program to
// open asks for: effects on the machine, the log lines and the exit codes of real runs.
#include <gtest/gtest.h>

#include <windows.h>

#define SECURITY_WIN32
#include <security.h>

#include <algorithm>

#include "core/text.h"
#include "harness/environment.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/machine_snapshot.h"
#include "harness/package.h"
#include "harness/registry_keys.h"
#include "harness/ui_driver.h"
#include "harness/utf8.h"
#include "harness/waits.h"
#include "platform/file_system.h"
#include "platform/registry.h"

namespace zev::test {
namespace {

using Lines = std::vector<std::wstring>;

// The time limit handed to every setup run and to setup.Wait, so each test allows a whole install
// the same time.
constexpr DWORD kEnd = 60000;

// The lines a probe program wrote into its record (see fixtures/runprobe.cpp); empty when none.
Lines RecordLines(const std::wstring& path) {
    // A missing or unreadable record gives no bytes, and the function returns an empty list, the
    // same as a record with no lines in it.
    const auto bytes = platform::ReadFileBytes(path);
    if (!bytes)
        return {};
    Lines lines;
    // The bytes are decoded from UTF-8 and split at line feeds; a carriage return left by CRLF
    // endings is dropped and blank pieces are skipped, so "a\r\nb\r\n" gives {"a", "b"}.
    for (std::wstring& line : Split(FromUtf8(*bytes), L'\n')) {
        if (EndsWith(line, L"\r"))
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// The record's lines once a probe has written one: the file exists a moment before its line is in it.
Lines WaitForRecord(const std::wstring& path, DWORD timeoutMs) {
    Lines lines;
    // The lambda both reads and stores, so the value returned is the last read: the record's lines
    // once the probe wrote them, or empty if the time ran out first.
    WaitUntil([&] { return !(lines = RecordLines(path)).empty(); }, timeoutMs);
    return lines;
}

// Clicks a button by posting its command: the answer may be a modal dialog or a long install, which a
// sent click would wait for.
bool Click(HWND window, const std::wstring& text) {
    // The controls are held in a named vector because FindControl returns a pointer into it, and
    // that pointer is used below.
    const std::vector<Control> controls = ControlsOf(window);
    const Control* button = FindControl(controls, text);
    // A missing button gives false without posting anything; PostMessageW returns at once, so the
    // caller must wait for whatever window the click brings up.
    return button && PostMessageW(window, WM_COMMAND, MAKEWPARAM(button->id, BN_CLICKED),
                                  reinterpret_cast<LPARAM>(button->handle)) != FALSE;
}

// The fixture lands under its own name in the package, or under `relative` when given (for example
// "tools\\runprobe.exe"); an ASSERT inside this helper returns only from the helper, so the
// calling test goes on after a failed copy.
void CopyFixture(const TestPackage& package, const wchar_t* name, const std::wstring& relative = {}) {
    ASSERT_TRUE(PlaceFixture(name, package.Path(relative.empty() ? name : relative))) << Utf8(name);
}

// Joins the lines as UTF-8, one per line, so a failed expectation prints the whole block.
std::string Describe(const Lines& lines) {
    std::string text;
    for (const std::wstring& line : lines)
        text += Utf8(line) + "\n";
    return text;
}

// The definition's program info holds the name, version 1.0 and any extra lines, then the body;
// tests therefore name the product "<name> 1.0", as in the window title "ZEV Tom Jerry 1.0 Setup
// Program" and ForgetInstalledVersion(L"ZEV Open End 1.0").
Lines Definition(const std::wstring& name, const Lines& body, const Lines& programInfo = {}) {
    Lines lines = {L"<PROGRAMINFO>", L"NAME:" + name, L"VERSION:1.0"};
    lines.insert(lines.end(), programInfo.begin(), programInfo.end());
    lines.push_back(L"</PROGRAMINFO>");
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

// The account of this process in the form domain\user, as the system names it.
std::wstring SystemProcessUser() {
    wchar_t name[256];
    // On success GetUserNameExW sets size to the characters copied without the terminator, so the
    // string below holds exactly the name; a failure gives "(unknown)", which then matches no line
    // that setup wrote.
    ULONG size = 256;
    return GetUserNameExW(NameSamCompatible, name, &size) ? std::wstring(name, size) : L"(unknown)";
}

// The interactive user as the system's management command reports it.
std::wstring SystemLoggedOnUser() {
    // The output file is deleted first so that a failed command cannot leave an earlier run's
    // answer to be read.
    const std::wstring output = L"C:\\zev-e2e\\wmic-user.txt";
    platform::DeleteFilePath(output);
    // wmic runs under cmd.exe so that the ">" redirection into the file is carried out by the
    // command interpreter.
    const RunResult run = RunProgram(
        L"C:\\windows\\system32\\cmd.exe",
        L"/c C:\\windows\\system32\\wbem\\wmic.exe computersystem get username > " + output, L"C:\\");
    const auto bytes = platform::ReadFileBytes(output);
    // Fewer than two bytes cannot even hold the byte-order mark.
    if (!run.finished || !bytes || bytes->size() < 2)
        return L"(unknown)";
    // UTF-16 with a byte-order mark: a heading line, then the name padded with blanks.
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes->data() + 2), (bytes->size() - 2) / 2);
    // The text after the two-byte mark is read as UTF-16, and an odd last byte is dropped by the
    // halving (10 bytes give 4 characters); carriage returns are removed so Trim leaves only the
    // name on the line after the heading.
    const Lines lines = Split(ReplaceAllNoCase(text, L"\r", L""), L'\n');
    return lines.size() > 1 ? Trim(lines[1]) : L"(unknown)";
}

// Documents of the type ".zevdoc" open with the console probe, which records into `record` (emptied).
void RegisterProbeDocuments(const std::wstring& record) {
    // The record is emptied first so a line left by an earlier test is not taken for this one's.
    platform::DeleteFilePath(record);
    const RegistryView v = RegistryView::View64;
    // Registered in the 64-bit view of the machine's classes, under a progid the command key below
    // hangs from.
    platform::WriteRegistryString(HKEY_LOCAL_MACHINE, L"Software\\Classes\\.zevdoc", L"", v, L"zevdocfile");
    // The probe gets the record path, the exit code to return (0) and the opened document as %1,
    // so its record line ends with the quoted document path.
    platform::WriteRegistryString(
        HKEY_LOCAL_MACHINE, L"Software\\Classes\\zevdocfile\\shell\\open\\command", L"", v,
        L"\"" + JoinPath(FixtureFolder(), L"runprobe.exe") + L"\" \"" + record + L"\" 0 \"%1\"");
}

// ---------------------------------------------------------------------------------------------------
// <RUNPROGRAMS>

TEST(RunProgramList, EachCommandRunsAsItsKindAsks) {
    const std::wstring folder = L"C:\\zev-e2e\\run programs";
    // Removing the folder makes every record read below one written by this run.
    RemoveTree(folder);
    const std::wstring documents = L"C:\\zev-e2e\\run-documents.txt";
    // The association must exist before setup runs, since the last RUNPROGRAMS item opens a
    // .zevdoc through the shell.
    RegisterProbeDocuments(documents);
    TestPackage package(L"programs-run");
    package.CopySetup();
    CopyFixture(package, L"runprobe.exe");
    CopyFixture(package, L"runprobe_gui.exe");
    // A second copy under tools serves the "\\tools\\..." item, which the log shows resolved
    // against the package folder, not the program folder.
    CopyFixture(package, L"runprobe.exe", L"tools\\runprobe.exe");
    package.WriteFile(L"notes.zevdoc", "notes");
    package.WriteDefinition(Definition(
        L"ZEV Run List",
        {L"<MISCELLANEOUS>", L"KEEPLOGFILE:1", L"</MISCELLANEOUS>", L"<INSTALL>",
         L"runprobe.exe<TO><PROGRAMFOLDER>", L"runprobe_gui.exe<TO><PROGRAMFOLDER>",
         L"notes.zevdoc<TO><PROGRAMFOLDER>", L"</INSTALL>", L"<RUNPROGRAMS>",
         L"<PROGRAMFOLDER>\\runprobe.exe \"<PROGRAMFOLDER>\\console.txt\" 0",
         L"<PROGRAMFOLDER>\\runprobe_gui.exe \"<PROGRAMFOLDER>\\windowed.txt\" 0",
         L"<PROGRAMFOLDER>\\runprobe.exe \"<PROGRAMFOLDER>\\restart.txt\" 3010",
         L"<PROGRAMFOLDER>\\runprobe_gui.exe \"<PROGRAMFOLDER>\\nowait.txt\" 0 wait:ZevProbeNoWait <NOWAIT>",
         L"\\tools\\runprobe.exe \"<PROGRAMFOLDER>\\relative.txt\" 0", L"missing.exe",
         L"<PROGRAMFOLDER>\\notes.zevdoc", L"</RUNPROGRAMS>"}));
    // The old log is deleted so StepBlock reads only this run's lines.
    platform::DeleteFilePath(LogPath(L"ZEV Run List"));
    // The gate is held before the run: the <NOWAIT> probe, started with wait:ZevProbeNoWait, keeps
    // running until Open, which shows that setup ended without waiting for it.
    ProbeGate gate(L"ZevProbeNoWait");

    // The program that exited with 3010 asks for a restart, which /NORESTART turns into the exit code.
    const RunResult result = package.Run(L"/SILENT /NORESTART /D=\"" + folder + L"\"", kEnd);
    // An ASSERT here, since every check below needs a finished run.
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 3010u);

    // Setup did not wait for the <NOWAIT> program, which waits for the gate.
    EXPECT_TRUE(WaitForFile(JoinPath(folder, L"nowait.txt"), 15000));
    // Exactly one windowed probe is still running, the <NOWAIT> one; the other windowed probe had
    // to end before setup went on.
    EXPECT_EQ(RunningCount(L"runprobe_gui.exe"), 1);
    gate.Open();
    // Releasing the gate lets that probe end, so it does not outlive the test.
    EXPECT_TRUE(WaitUntilNotRunning(L"runprobe_gui.exe", 15000));

    // Console programs run hidden and windowed ones in a normal window, each in its own folder.
    const std::wstring pf = folder;
    // The package folder, where the relative item and missing.exe are looked for.
    const std::wstring source = package.Folder();
    // Per record, the expected kind, show value (0 hidden, 1 a normal window, as the Windows show
    // constants) and working folder.
    const struct {
        std::wstring record;
        std::wstring kind;
        std::wstring show;
        std::wstring cwd;
    } expected[] = {{L"console.txt", L"console", L"0", pf},
                    {L"windowed.txt", L"windowed", L"1", pf},
                    {L"restart.txt", L"console", L"0", pf},
                    {L"nowait.txt", L"windowed", L"1", pf},
                    {L"relative.txt", L"console", L"0", JoinPath(source, L"tools")}};
    for (const auto& e : expected) {
        const Lines lines = RecordLines(JoinPath(folder, e.record));
        // One line per record shows each item ran once; only the prefix is compared, since the
        // command text after "command=" is not checked.
        ASSERT_EQ(lines.size(), 1u) << Utf8(e.record);
        EXPECT_TRUE(StartsWithNoCase(lines[0], e.kind + L" show=" + e.show + L" cwd=" + e.cwd + L" command="))
            << Utf8(lines[0]);
    }
    // The document opened through the shell with its own path.
    const Lines opened = WaitForRecord(documents, 15000);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(EndsWith(opened[0], L"\"" + JoinPath(pf, L"notes.zevdoc") + L"\"")) << Utf8(opened[0]);

    const std::wstring q = L"\"";
    // The log block follows the item order: console items carry "(runmode 0)", windowed ones
    // nothing, <NOWAIT> "(NO WAIT)" and the document "(NO WAIT, ShellExecute)"; missing.exe fails
    // and the items after it still run, while the exit code stays 3010.
    EXPECT_EQ(
        StepBlock(LogPath(L"ZEV Run List"), L" - BEGIN Processing Run Program items",
                  L" - END Processing Run Program items"),
        (Lines{
            L" - BEGIN Processing Run Program items",
            L" - RUN PROGRAM (runmode 0): " + pf + L"\\runprobe.exe " + q + pf + L"\\console.txt" + q + L" 0",
            L" - RUN PROGRAM SUCCESSFUL",
            L" - RUN PROGRAM: " + pf + L"\\runprobe_gui.exe " + q + pf + L"\\windowed.txt" + q + L" 0",
            L" - RUN PROGRAM SUCCESSFUL",
            L" - RUN PROGRAM (runmode 0): " + pf + L"\\runprobe.exe " + q + pf + L"\\restart.txt" + q +
                L" 3010",
            L" - RUN PROGRAM SUCCESSFUL",
            L" - RUN PROGRAM (NO WAIT): " + pf + L"\\runprobe_gui.exe " + q + pf + L"\\nowait.txt" + q +
                L" 0 wait:ZevProbeNoWait",
            L" - RUN PROGRAM SUCCESSFUL",
            L" - RUN PROGRAM (runmode 0): " + source + L"\\tools\\runprobe.exe " + q + pf +
                L"\\relative.txt" + q + L" 0",
            L" - RUN PROGRAM SUCCESSFUL", L" - RUN PROGRAM: " + source + L"\\missing.exe",
            L" - RUN PROGRAM FAILED!", L" - RUN PROGRAM (NO WAIT, ShellExecute): " + pf + L"\\notes.zevdoc",
            L" - RUN PROGRAM SUCCESSFUL", L" - END Processing Run Program items"}))
        << Describe(StepTexts(LogLines(LogPath(L"ZEV Run List"))));
}

// ---------------------------------------------------------------------------------------------------
// The end of the install

// A folder whose name holds "&": the read-me opens through the shell with its whole path, and nothing
// else starts (a command interpreter would have split the path at the "&").
TEST(EndOfInstall, ReadmeInAFolderWithAmpersandOpensThroughTheShell) {
    // The "&" in the path is what a command interpreter would split at.
    const std::wstring folder = L"C:\\zev-e2e\\Tom & Jerry";
    RemoveTree(folder);
    const std::wstring record = L"C:\\zev-e2e\\tom-and-jerry-record.txt";
    // The read-me is a .zevdoc, so opening it starts the console probe, which records its command
    // line.
    RegisterProbeDocuments(record);
    TestPackage package(L"programs-readme");
    package.CopySetup();
    package.WriteFile(L"readme.zevdoc", "read me");
    package.WriteDefinition(
        Definition(L"ZEV Tom Jerry", {L"<GUI>", L"GUITYPE:CLASSIC", L"</GUI>", L"<MISCELLANEOUS>",
                                      L"OPENREADME:<PROGRAMFOLDER>\\readme.zevdoc", L"</MISCELLANEOUS>",
                                      L"<INSTALL>", L"readme.zevdoc<TO><PROGRAMFOLDER>", L"</INSTALL>"}));
    // Started without switches, so the classic window comes up and is driven by hand.
    RunningProgram setup(package.SetupPath(), L"", package.Folder());
    ASSERT_TRUE(setup.Started());
    HWND window = WaitForWindow(setup.ProcessId(), L"ZEV Tom Jerry 1.0 Setup Program");
    ASSERT_NE(window, nullptr);
    const std::vector<Control> fields = ControlsOf(window);
    // The first Edit control of the window is taken as the folder box.
    const auto box = std::find_if(fields.begin(), fields.end(),
                                  [](const Control& c) { return EqualsNoCase(c.className, L"Edit"); });
    ASSERT_NE(box, fields.end());
    SetText(box->handle, folder);
    // The button's caption holds a line break, so its text must match with "\r\n".
    ASSERT_TRUE(Click(window, L"Install\r\nNow!"));
    // The folder was removed above, so setup asks before making it.
    HWND question = WaitForWindow(setup.ProcessId(), L"Create Folder?");
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(Click(question, L"Yes"));
    HWND success = WaitForWindow(setup.ProcessId(), L"Install Successful");
    ASSERT_NE(success, nullptr);
    Screenshot(success, L"readme-success");
    const std::vector<Control> controls = ControlsOf(success);
    // The read-me box is there and checked; no program box appears, since the definition names no
    // OPENPROGRAM.
    const Control* readme = FindControl(controls, L"Open the README file when you click OK");
    ASSERT_NE(readme, nullptr);
    EXPECT_TRUE(readme->checked);
    EXPECT_EQ(FindControl(controls, L"Open the ZEV Tom Jerry program when you click OK"), nullptr);
    ASSERT_TRUE(Click(success, L"OK"));
    ASSERT_TRUE(setup.Wait(kEnd));
    EXPECT_EQ(setup.ExitCode(), 0u);

    // The record is waited for, then the probe must end, and only then is the record read again,
    // so a second start would show as a second line.
    ASSERT_FALSE(WaitForRecord(record, 15000).empty());
    EXPECT_TRUE(WaitUntilNotRunning(L"runprobe.exe", 15000));
    const Lines lines = RecordLines(record);
    ASSERT_EQ(lines.size(), 1u) << Describe(lines);
    EXPECT_TRUE(EndsWith(lines[0], L"\"" + JoinPath(folder, L"readme.zevdoc") + L"\"")) << Utf8(lines[0]);
}

// The program to open at the end: handed back to a bootstrapper that started setup, or started by
// setup itself, or not at all.
TEST(EndOfInstall, ProgramIsHandedBackOrStartedAsTheSwitchesSay) {
    const std::wstring folder = L"C:\\zev-e2e\\open at end";
    // The expanded command; the definition gets it with the folder replaced by <PROGRAMFOLDER>,
    // and a handed-back file must hold it expanded, followed by CRLF.
    const std::wstring command =
        L"\"" + folder + L"\\runprobe_gui.exe\" \"" + folder + L"\\opened.txt\" 0 wait:ZevProbeOpened";
    // Per case the switches, whether the program needs an elevated administrator, which file in
    // the temporary folder is handed back, and whether setup itself starts the probe.
    const struct {
        const wchar_t* switches;
        bool requiresElevatedAdmin;
        const wchar_t* handBackFile; // null: nothing handed back
        bool started;
    } cases[] = {
        {L"", false, nullptr, true},
        {L" /BS", false, L"ZEVBSreturn.dat", false},
        {L" /IBS", false, L"ZEVIUBSreturn.dat", false},
        {L" /BS", true, nullptr, true}, // a program that needs an elevated administrator runs from setup
        {L" /NOAUTORUN", false, nullptr, false},
    };
    // One package for all cases; only its definition is rewritten each time.
    TestPackage package(L"programs-open");
    package.CopySetup();
    CopyFixture(package, L"runprobe_gui.exe");
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.switches) + (c.requiresElevatedAdmin ? " elevated" : ""));
        RemoveTree(folder);
        // Each case installs the same version again, which counts as new only without its entry.
        ForgetInstalledVersion(L"ZEV Open End 1.0");
        // Both hand-back files are removed before each case, so a file found afterwards was
        // written by this case.
        for (const wchar_t* name : {L"ZEVBSreturn.dat", L"ZEVIUBSreturn.dat"})
            platform::DeleteFilePath(JoinPath(TempFolder(), name));
        package.WriteDefinition(Definition(
            L"ZEV Open End",
            {L"<PREREQUISITES>",
             std::wstring(L"REQUIRESELEVATEDADMIN:") + (c.requiresElevatedAdmin ? L"1" : L"0"),
             L"</PREREQUISITES>", L"<MISCELLANEOUS>",
             L"OPENPROGRAM:" + ReplaceAllNoCase(command, folder, L"<PROGRAMFOLDER>"), L"</MISCELLANEOUS>",
             L"<INSTALL>", L"runprobe_gui.exe<TO><PROGRAMFOLDER>", L"</INSTALL>"}));
        // A fresh gate per case keeps a started probe running until the checks below have counted
        // it.
        ProbeGate gate(L"ZevProbeOpened");
        // The case's switches follow the folder, as " /BS" or " /NOAUTORUN".
        const RunResult result = package.Run(L"/SILENT /D=\"" + folder + L"\"" + c.switches, kEnd);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0u);
        // A started probe waits for the gate: right after setup ends it is either running or was never
        // started.
        if (c.started) {
            // A started probe writes its record before it waits, so the file shows it really ran.
            EXPECT_TRUE(WaitForFile(JoinPath(folder, L"opened.txt"), 15000));
        }
        // One probe when setup started it, none when the command was handed back or autorun was
        // off.
        EXPECT_EQ(RunningCount(L"runprobe_gui.exe"), c.started ? 1 : 0);
        // Only the file named for the case may exist; every other one must be absent.
        for (const wchar_t* name : {L"ZEVBSreturn.dat", L"ZEVIUBSreturn.dat"}) {
            const auto text = ReadAnsiFile(JoinPath(TempFolder(), name));
            if (c.handBackFile && std::wstring(name) == c.handBackFile) {
                // A missing file reads as "(none)", so the comparison fails and shows it.
                EXPECT_EQ(text.value_or(L"(none)"), command + L"\r\n");
            } else {
                EXPECT_FALSE(text) << Utf8(name);
            }
        }
        // The gate is opened in every case, so a started probe ends before the next case removes
        // its folder.
        gate.Open();
        EXPECT_TRUE(WaitUntilNotRunning(L"runprobe_gui.exe", 15000));
    }
}

// The elevation the program to open asks for in its manifest, and who installed, as the system names
// the accounts (Wine runs an elevated administrator, who is also the user logged on).
TEST(EndOfInstall, ManifestLevelDecidesTheElevationAndIsRecorded) {
    // Per case the fixture program, the log lines between BEGIN and END, and the line the
    // uninstall information must hold.
    const struct {
        const wchar_t* program;
        Lines lines;
        const wchar_t* recorded;
    } cases[] = {
        {L"probe_admin.exe",
         {L" - OpenProgram's detected requestedExecutionLevel: requireAdministrator",
          L" - Because the requestedExecutionLevel specifies needing admin or highestavailable, the program "
          L"has "
          L"been changed to be run as an elevated admin"},
         L"REQUIRESELEVATEDADMIN:1"},
        {L"probe_invoker.exe",
         {L" - OpenProgram's detected requestedExecutionLevel: asInvoker"},
         L"REQUIRESELEVATEDADMIN:0"},
        {L"runprobe_gui.exe",
         {L" - OpenProgram's detected requestedExecutionLevel: None detected",
          L" - WARNING: The lack of a requestedExecutionLevel in a manifest signifies that your program may "
          L"not be "
          L"fully Windows Vista/7 aware and thus may not operate as expected on Vista/7 (or greater OS). It "
          L"should "
          L"install fine, but you may want to make sure your program operates as you expect it to on these "
          L"OS's."},
         L"REQUIRESELEVATEDADMIN:0"},
    };
    // Both accounts are read once, before the loop, and compared in every case.
    const std::wstring processUser = SystemProcessUser();
    const std::wstring loggedOnUser = SystemLoggedOnUser();
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.program));
        const std::wstring folder = L"C:\\zev-e2e\\elevation";
        RemoveTree(folder);
        TestPackage package(L"programs-elevation");
        package.CopySetup();
        CopyFixture(package, c.program);
        package.WriteDefinition(Definition(
            L"ZEV Elevation",
            {L"<MISCELLANEOUS>", L"KEEPLOGFILE:1",
             L"OPENPROGRAM:<PROGRAMFOLDER>\\" + std::wstring(c.program) + L" NUL 0", L"</MISCELLANEOUS>",
             L"<INSTALL>", std::wstring(c.program) + L"<TO><PROGRAMFOLDER>", L"</INSTALL>"}));
        // Each case starts with no log and as a new install of the same version.
        platform::DeleteFilePath(LogPath(L"ZEV Elevation"));
        ForgetInstalledVersion(L"ZEV Elevation 1.0");
        // /NOAUTORUN keeps the program from starting, so only its manifest's level is read and
        // recorded.
        const RunResult result = package.Run(L"/SILENT /NOAUTORUN /D=\"" + folder + L"\"", kEnd);
        ASSERT_TRUE(result.finished);
        ASSERT_EQ(result.exitCode, 0u);
        // The expected block is the BEGIN line, the case's lines and the END line; StepBlock is
        // given the first and last of them.
        Lines expected = {L" - BEGIN OpenProgram requestedExecutionLevel Processing"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        expected.push_back(L" - END OpenProgram requestedExecutionLevel Processing");
        EXPECT_EQ(StepBlock(LogPath(L"ZEV Elevation"), expected.front(), expected.back()), expected);
        // The uninstall information lies in the program folder as ZEVun.dat.
        const auto uninstallFile = ReadAnsiFile(JoinPath(folder, L"ZEVun.dat"));
        ASSERT_TRUE(uninstallFile);
        // Carriage returns are removed before splitting, so each line compares whole.
        const Lines recorded = Split(ReplaceAllNoCase(*uninstallFile, L"\r", L""), L'\n');
        // REQUIRESELEVATEDADMIN:1 only for the requireAdministrator manifest; asInvoker and none
        // give 0.
        EXPECT_TRUE(Contains(recorded, c.recorded));
        // Who installed, as the system reports it.
        EXPECT_TRUE(Contains(recorded, L"INSTALLED_UNDER_USER:" + processUser)) << Utf8(processUser);
        // The logged-on account comes from wmic, the installing one from GetUserNameExW, and the
        // two are checked separately.
        EXPECT_TRUE(Contains(recorded, L"LOGGEDON_USER_ACCOUNT:" + loggedOnUser)) << Utf8(loggedOnUser);
        const Lines log = LogLines(LogPath(L"ZEV Elevation"));
        // The running account is logged with an " (Admin)" suffix.
        EXPECT_TRUE(Contains(log, L"Running under account: " + processUser + L" (Admin)"));
        // Only the start is compared, since the text in parentheses after the name is not fixed by
        // this test.
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::wstring& line) {
            return line.starts_with(L"Install started by: " + loggedOnUser + L" (");
        }));
    }
}

// ---------------------------------------------------------------------------------------------------
// File associations

TEST(FileAssociations, KeysInTheClassesRootAndUninstallRemovesThem) {
    // The same install runs as a 32-bit and as a 64-bit package.
    for (const bool sixtyFour : {false, true}) {
        SCOPED_TRACE(sixtyFour ? "64-bit package" : "32-bit package");
        // The view the package writes its classes into, used to read them back.
        const RegistryView view = sixtyFour ? RegistryView::View64 : RegistryView::View32;
        const std::wstring name = sixtyFour ? L"ZEV Assoc 64" : L"ZEV Assoc 32";
        const std::wstring folder = L"C:\\zev-e2e\\assoc app";
        // The folder is shared by both passes and removed first each time.
        RemoveTree(folder);
        // The keys an association of these extensions could touch, in both views.
        std::vector<RegistryArea> classes;
        // Six keys in each of the two views, twelve areas in all, snapshotted before the install
        // and compared after the uninstall.
        for (const RegistryView v : {RegistryView::View32, RegistryView::View64}) {
            for (const wchar_t* key :
                 {L".zevtest", L"filezevtest", L".exe", L"fileexe", L".combo", L"filecombo"})
                classes.push_back(
                    {HKEY_LOCAL_MACHINE, L"HKLM", L"Software\\Classes\\" + std::wstring(key), v});
        }
        // No folders, only the registry areas.
        const MachineSnapshot before = TakeSnapshot({}, classes);

        TestPackage package(L"programs-assoc");
        package.CopySetup();
        CopyFixture(package, L"runprobe_gui.exe");
        // Three associations: .zevtest with an icon, and .exe and .combo without.
        Lines body = {
            L"<MISCELLANEOUS>",
            L"FILETYPEASSOCIATE:.zevtest<WITH><PROGRAMFOLDER>\\runprobe_gui.exe<ICON><PROGRAMFOLDER>\\"
            L"runprobe_gui.exe,0",
            L"FILETYPEASSOCIATE:.exe<WITH><PROGRAMFOLDER>\\runprobe_gui.exe",
            L"FILETYPEASSOCIATE:.combo<WITH><PROGRAMFOLDER>\\runprobe_gui.exe",
            L"</MISCELLANEOUS>",
            L"<INSTALL>",
            L"runprobe_gui.exe<TO><PROGRAMFOLDER>",
            L"</INSTALL>"};
        package.WriteDefinition(Definition(
            name, body, sixtyFour ? Lines{L"INSTALLAS64BIT:1", L"PROCESSREGISTRYAS64BIT:1"} : Lines{}));
        // The install must succeed before its keys are read.
        const RunResult install = package.Run(L"/SILENT /D=\"" + folder + L"\"", kEnd);
        ASSERT_TRUE(install.finished);
        ASSERT_EQ(install.exitCode, 0u);

        // The installed program, which the open command and the icon name.
        const std::wstring program = JoinPath(folder, L"runprobe_gui.exe");
        // The extension's key names "file" plus the extension without its dot.
        EXPECT_EQ(platform::ReadRegistryString(HKEY_CLASSES_ROOT, L".zevtest", L"", view), L"filezevtest");
        EXPECT_EQ(
            platform::ReadRegistryString(HKEY_CLASSES_ROOT, L"filezevtest\\shell\\open\\command", L"", view),
            L"\"" + program + L"\" \"%1\"");
        EXPECT_EQ(platform::ReadRegistryString(HKEY_CLASSES_ROOT, L"filezevtest\\DefaultIcon", L"", view),
                  program + L",0");
        // None of these is made; .exe itself is not checked here, and the snapshot comparison
        // shows it unchanged.
        for (const wchar_t* skipped : {L"fileexe", L"filecombo", L".combo"})
            EXPECT_FALSE(platform::RegistryKeyExists(HKEY_CLASSES_ROOT, skipped, view)) << Utf8(skipped);

        // The registered quiet uninstall command takes every key away again.
        const auto quiet = platform::ReadRegistryString(HKEY_LOCAL_MACHINE, kUninstallKeys + name + L" 1.0",
                                                        L"QuietUninstallString", view);
        // The command must begin with a quoted program path.
        ASSERT_TRUE(quiet && quiet->starts_with(L"\""));
        const std::size_t close = quiet->find(L'"', 1);
        const RunResult uninstall =
            RunProgram(quiet->substr(1, close - 1), Trim(quiet->substr(close + 1)), L"C:\\");
        ASSERT_TRUE(uninstall.finished);
        EXPECT_EQ(uninstall.exitCode, 0u);
        // Every difference from the snapshot taken before, a key left behind or one taken away,
        // becomes its own failure.
        for (const std::wstring& difference : Differences(before, TakeSnapshot({}, classes)))
            ADD_FAILURE() << Utf8(difference);
    }
}

} // namespace
} // namespace zev::test
