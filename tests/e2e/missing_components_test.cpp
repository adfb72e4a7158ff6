// Missing components under Wine: a failed prerequisite stops the run, runs its included installer at
// start-up or in the install sequence, or (without a person) ends with the code and reason of what it
// would have needed; the bitness check program's codes choose a stop or an installer.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "core/text.h"
#include "harness/environment.h"
#include "harness/http_server.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/package.h"
#include "harness/package_builder.h"
#include "harness/ui_driver.h"
#include "harness/waits.h"
#include "platform/file_system.h"
#include "platform/http_download.h"
#include "platform/registry.h"

namespace zev::test {
namespace {

// Builds the setup definition as text lines: a program block, a classic interface, a kept log
// file, the given prerequisite lines and one install entry. The blocks come in a fixed order, and
// the caller's lines go between the prerequisite tags exactly as given. For example, Package(L"X",
// {}) gives an empty prerequisite block followed by the install block.
std::vector<std::wstring> Package(const std::wstring& name, const std::vector<std::wstring>& prerequisites) {
    std::vector<std::wstring> lines = {L"<PROGRAMINFO>",    L"NAME:" + name,    L"VERSION:1.0",
                                       L"</PROGRAMINFO>",   L"<GUI>",           L"GUITYPE:CLASSIC",
                                       L"</GUI>",           L"<MISCELLANEOUS>", L"KEEPLOGFILE:1",
                                       L"</MISCELLANEOUS>", L"<PREREQUISITES>"};
    // Prerequisite lines are copied in the caller's order. Several CUSTOMPREREQUISITE blocks can
    // follow one another here, as the REQUIRES tests rely on.
    lines.insert(lines.end(), prerequisites.begin(), prerequisites.end());
    // The only file the install copies is a.txt into the program folder. Fixture::Installed checks
    // that one file, so it becomes true only when the copy step ran.
    lines.insert(lines.end(),
                 {L"</PREREQUISITES>", L"<INSTALL>", L"a.txt<TO><PROGRAMFOLDER>", L"</INSTALL>"});
    return lines;
}

// A package with the installer fixture beside setup, and a fresh marker the installer may make.
struct Fixture {
    // Each case gets a fresh package with setup, a.txt and both fixture programs beside it.
    // Removing the install folder and the marker makes the prerequisite start out missing. The
    // return error is also cleared, so the later ReturnErrorText checks do not see a reason left
    // over from an earlier run.
    explicit Fixture(const std::wstring& id) : package(id) {
        package.CopySetup();
        package.WriteFile(L"a.txt", "a");
        // Non-fatal checks are used because googletest's fatal ASSERT macros cannot be used inside
        // a constructor.
        EXPECT_TRUE(PlaceFixture(L"component_installer.exe", package.Path(L"component_installer.exe")));
        EXPECT_TRUE(PlaceFixture(L"checker.exe", package.Path(L"checker.exe")));
        // The install folder is keyed by id, so cases that share an id reuse and clear the same
        // folder. It reaches setup through /D= in Run.
        folder = L"C:\\zev-e2e\\" + id;
        RemoveTree(folder);
        // Prerequisites test FILE: against this marker. The component counts as present only once
        // some installer has written it.
        marker = L"C:\\zev-e2e\\markers\\" + id + L".txt";
        platform::DeleteFilePath(marker);
        DeleteReturnError();
    }
    // A run writes the definition, and if an updater path is set it rebuilds setup.exe with it. It
    // then clears the log and the installed-version entry, and starts setup. The install folder is
    // always appended after the given switches.
    RunResult Run(const std::wstring& name, const std::vector<std::wstring>& prerequisites,
                  const std::wstring& switches = L"/SILENT") {
        package.WriteDefinition(Package(name, prerequisites));
        // Only DownloadFixture with builtIn set fills updaterToBuildIn, so plain fixtures keep the
        // copied setup.exe unchanged.
        if (!updaterToBuildIn.empty()) {
            const CapturedRun built =
                RunZevbuild(L"package --definition ZEVset.dat --setup setup.exe --out \"" + package.Folder() +
                                L"\" --updater \"" + updaterToBuildIn + L"\"",
                            package.Folder());
            // The captured output is bytes, widened into a std::string only to show it when the
            // build fails.
            EXPECT_EQ(built.exitCode, 0u) << std::string(built.output.begin(), built.output.end());
        }
        // The log is deleted first, so each log check that follows reads lines from this run only.
        platform::DeleteFilePath(LogPath(name));
        // Cases install the same version again, which counts as new only without its entry.
        ForgetInstalledVersion(name + L" 1.0");
        // With the default switches the command line reads /SILENT /D="C:\zev-e2e\<id>".
        return package.Run(switches + L" /D=\"" + folder + L"\"", 60000);
    }
    // This is true only when the install sequence got as far as copying a.txt into the folder.
    bool Installed() const { return platform::FileExists(JoinPath(folder, L"a.txt")); }

    TestPackage package;
    // The install target, passed to setup as /D= and cleared in the constructor.
    std::wstring folder;
    // The FILE: path the prerequisites test. Installers called with make: are told to write it.
    std::wstring marker;
    std::wstring updaterToBuildIn; // the downloader goes into setup.exe as its resource
};

// With /SILENT no window may wait. Every action that cannot bring the component ends the run. The
// first four cases have no way to get it, because the plain Fixture puts no downloader beside
// setup, and they end with 17 and the stop log line. The included installer ends with 18 when it
// runs but leaves no marker, and with 19 when it cannot start. The last two cases also log the
// not-installed line.
TEST(MissingComponents, EachActionWithoutAPersonEndsWithItsCodeAndReason) {
    struct Case {
        const char* what;
        std::vector<std::wstring> keys;
        DWORD code;
        std::wstring reason;
        std::wstring logLine;
    };
    const std::wstring stopLog =
        L"A required component, Gadget, does not exist on the machine. Therefore program "
        L"installation cannot proceed and will now end.";
    const std::wstring notInstalledLog =
        L"A required component, Gadget, does not exist on the machine and was not "
        L"installed. Therefore program installation cannot proceed and will now "
        L"end.";
    const std::wstring missing = L"Gadget is required but has not been installed on this system.";
    const Case cases[] = {
        {"stop", {L"ACTIONTOTAKE:0"}, 17, missing, stopLog},
        {"web page", {L"ACTIONTOTAKE:2", L"WEBPAGE:http://127.0.0.1:9/gadget.html"}, 17, missing, stopLog},
        {"downloader without the downloader",
         {L"ACTIONTOTAKE:3", L"IUNAME:Gadget", L"IUFILE:http://127.0.0.1:9/list.txt",
          L"WEBPAGE:http://127.0.0.1:9/gadget.html"},
         17,
         missing,
         stopLog},
        {"downloader on a LAN without name or page", {L"ACTIONTOTAKE:1"}, 17, missing, stopLog},
        {"included installer now that does not install",
         {L"ACTIONTOTAKE:4", L"RUNFILENOW:1", L"RUNFILE:\\component_installer.exe exit:0"},
         18,
         missing + L" Installation from included installation program was attempted but was not successful.",
         notInstalledLog},
        {"included installer now that cannot start",
         {L"ACTIONTOTAKE:4", L"RUNFILENOW:1", L"RUNFILE:\\not there.exe /q"},
         19,
         missing + L" The included installation program could not be run.",
         notInstalledLog},
    };
    // Each case builds a new Fixture with the same id, so the folder, the marker and the log are
    // reset between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture fixture(L"MissingSilent");
        // The marker was just deleted by the fixture, so this FILE: test fails at start-up in
        // every case.
        std::vector<std::wstring> prerequisite = {L"CUSTOMPREREQUISITE:Gadget", L"FILE:" + fixture.marker};
        prerequisite.insert(prerequisite.end(), c.keys.begin(), c.keys.end());
        // The closing tag goes after the case's keys, so each case differs only in its action
        // keys.
        prerequisite.push_back(L"/CUSTOMPREREQUISITE");

        const RunResult result = fixture.Run(L"Missing Silent", prerequisite);

        // A run that did not finish means a window was left open. ASSERT returns from the whole
        // test, so the remaining cases are skipped.
        ASSERT_TRUE(result.finished) << "a window waited for a person";
        EXPECT_EQ(result.exitCode, c.code);
        // ReturnErrorText yields an optional. The comparison fails when no reason was written as
        // well as when the text differs.
        EXPECT_EQ(ReturnErrorText(), c.reason);
        EXPECT_TRUE(Contains(LogLines(LogPath(L"Missing Silent")), c.logLine));
        EXPECT_FALSE(fixture.Installed());
    }
}

// RUNFILENOW:1 runs the included installer at start-up. It writes the marker, the FILE: check then
// passes, and the install continues to copy a.txt with exit code 0.
TEST(MissingComponents, IncludedInstallerAtStartUpLetsTheInstallGoOn) {
    Fixture fixture(L"MissingNow");
    const RunResult result = fixture.Run(
        L"Missing Now",
        {L"CUSTOMPREREQUISITE:Gadget", L"FILE:" + fixture.marker, L"ACTIONTOTAKE:4", L"RUNFILENOW:1",
         L"RUNFILE:\\component_installer.exe make:" + fixture.marker, L"/CUSTOMPREREQUISITE"});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u) << ReturnErrorText().value_or(L"");
    EXPECT_TRUE(platform::FileExists(fixture.marker));
    EXPECT_TRUE(fixture.Installed());
    // It ran before the install, not again in it.
    const std::vector<std::wstring> steps = StepTexts(LogLines(LogPath(L"Missing Now")));
    // No preinstall block appears in the step log. The component was already present when the
    // install sequence began, so its installer was not run a second time.
    EXPECT_FALSE(Contains(steps, L" - BEGIN Preinstall Prerequisite installations"));
    // The marker holds exactly one line, the text the installer fixture writes for make:.
    EXPECT_EQ(FileBytes(fixture.marker), "installed\r\n");
}

// Gadget defers its installer with RUNFILENOW:0, and Helper sets no RUNFILENOW. Both installers
// therefore run inside the install sequence, before files are copied.
TEST(PreinstallPrograms, InstallersRunInTheInstallSequence) {
    Fixture fixture(L"PreinstallRuns");
    const std::wstring record = L"C:\\zev-e2e\\markers\\PreinstallRuns record.txt";
    // The helper's installer writes its command line to this file. It is deleted first so the
    // final check reads only this run.
    platform::DeleteFilePath(record);
    // Two prerequisites, the first requiring the second: their installers run in one block, in order,
    // with quoted paths and arguments passed as written.
    const RunResult result = fixture.Run(
        L"Preinstall Runs",
        {L"CUSTOMPREREQUISITE:Gadget", L"FILE:" + fixture.marker, L"REQUIRES:Helper", L"ACTIONTOTAKE:4",
         L"RUNFILENOW:0", L"RUNFILE:\\component_installer.exe make:" + fixture.marker, L"/CUSTOMPREREQUISITE",
         L"CUSTOMPREREQUISITE:Helper", L"FILE:" + fixture.marker + L".helper", L"ACTIONTOTAKE:4",
         L"RUNFILE:\"" + fixture.package.Path(L"component_installer.exe") + L"\" \"record:" + record +
             L"\" make:" + fixture.marker + L".helper",
         L"/CUSTOMPREREQUISITE"});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u) << ReturnErrorText().value_or(L"");
    EXPECT_TRUE(fixture.Installed());
    const std::vector<std::wstring> steps = StepTexts(LogLines(LogPath(L"Preinstall Runs")));
    // The relative RUNFILE text is logged exactly as written in the definition, leading backslash
    // included.
    const std::wstring first = L"\\component_installer.exe make:" + fixture.marker;
    // Because Gadget REQUIRES Helper, Helper's installer is listed under Gadget's block and runs
    // second. Only Gadget is then retried, and copying starts only after the block ends.
    EXPECT_TRUE(InOrder(steps, {L" - BEGIN Preinstall Prerequisite installations",
                                L" - Running all .EXE's needed to install Gadget", L" - Running " + first,
                                L" - Success",
                                L" - Running \"" + fixture.package.Path(L"component_installer.exe") +
                                    L"\" \"record:" + record + L"\" make:" + fixture.marker + L".helper",
                                L" - Success", L" - Now retrying Gadget to see if it now exists.",
                                L" - Success on Gadget - it was successfully installed and now exists.",
                                L" - END Preinstall Prerequisite installations", L" - BEGIN Copying Files"}))
        << [&] {
               // The failure message lists every step, one per line. The text is narrowed one unit
               // at a time, which keeps ASCII log text unchanged.
               std::wstring all;
               for (const std::wstring& s : steps)
                   all += s + L"\n";
               return std::string(all.begin(), all.end());
           }();
    // Helper gets no block of its own, so its installer runs once, not once per prerequisite.
    EXPECT_FALSE(Contains(steps, L" - Running all .EXE's needed to install Helper"))
        << "merged, not run twice";
    // The record must contain the argument with its quotes, which shows that RUNFILE arguments
    // reach the installer as written.
    EXPECT_NE(FileBytes(record).find("\"record:" + std::string(record.begin(), record.end()) + "\""),
              std::string::npos)
        << FileBytes(record);
}

// With RUNFILENOW absent the installer runs in the install sequence. A failure there stops the
// install before any copying. 18 means the installer ran but the component is still missing; 19
// means a program could not be run.
TEST(PreinstallPrograms, InstallerThatFailsOrCannotStartEndsTheInstall) {
    struct Case {
        const char* what;
        std::wstring runFile;
        DWORD code;
        std::vector<std::wstring> lines;
        std::wstring reason;
    };
    // In the second case, <RUN> joins two programs in one RUNFILE. The first succeeds and writes
    // x.txt, which is not Gadget's FILE:. The second does not exist, so Gadget fails with 19 after
    // one success.
    const Case cases[] = {
        {"still missing",
         L"\\component_installer.exe exit:0",
         18,
         {L" - Running \\component_installer.exe exit:0", L" - Success",
          L" - Now retrying Gadget to see if it now exists.",
          L" - Failure on Gadget - it was NOT successfully installed and does NOT exist.",
          L" - ERROR: Because the prerequisite failed, the install cannot continue."},
         L"Gadget is required but has not been installed on this system. Installation from included "
         L"installation "
         L"program was attempted but was not successful."},
        {"cannot start",
         L"\\component_installer.exe make:C:\\zev-e2e\\markers\\x.txt<RUN>\\absent.exe",
         19,
         {L" - Running \\component_installer.exe make:C:\\zev-e2e\\markers\\x.txt", L" - Success",
          L" - Running \\absent.exe", L" - Failed",
          L" - Failure on Gadget - it was NOT successfully installed because the .EXE program could not be "
          L"run.",
          L" - ERROR: Because the prerequisite failed, the install cannot continue."},
         L"Gadget is required but has not been installed on this system. The included installation program "
         L"could "
         L"not be run."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture fixture(L"PreinstallFails");
        const RunResult result = fixture.Run(
            L"Preinstall Fails", {L"CUSTOMPREREQUISITE:Gadget", L"FILE:" + fixture.marker, L"ACTIONTOTAKE:4",
                                  L"RUNFILE:" + c.runFile, L"/CUSTOMPREREQUISITE"});

        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, c.code);
        EXPECT_EQ(ReturnErrorText(), c.reason);
        const std::vector<std::wstring> steps = StepTexts(LogLines(LogPath(L"Preinstall Fails")));
        // Both cases share the opening of the preinstall block. The case lines must follow it in
        // order.
        std::vector<std::wstring> expected = {L" - BEGIN Preinstall Prerequisite installations",
                                              L" - Running all .EXE's needed to install Gadget"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_TRUE(InOrder(steps, expected));
        // The copy step never starts after a prerequisite failure.
        EXPECT_FALSE(Contains(steps, L" - BEGIN Copying Files"));
        EXPECT_FALSE(fixture.Installed());
    }
}

// The check program fails with the case's code until the marker exists. Codes 1, 4 and 5 stop the
// run with 17 and their own reason. Code 2 picks RUNFILE and code 3 picks RUNFILE64. Each
// installer writes its own suffixed marker and also the shared marker, which then satisfies the
// FILE: test.
TEST(AccessBitness, CheckProgramCodesStopOrChooseTheInstaller) {
    struct Case {
        int code;
        DWORD exitCode;
        std::wstring reason; // empty: the install goes on
        std::wstring logLine;
        std::wstring installer; // the marker suffix the chosen installer makes
    };
    const Case cases[] = {
        {1, 17,
         L"32-bit Access Runtime is required, but a 64-bit version of Office or Acccess Runtime is "
         L"installed.",
         L"This program requires 32-bit Access Runtime. A 64-bit version of MS Office or the Access Runtime "
         L"is "
         L"installed. This program requires the 32-bit version of Office or the Access Runtime. Program "
         L"installation cannot proceed and will now end.",
         L""},
        {4, 17,
         L"64-bit Access Runtime is required, but a 32-bit version of Office or Acccess Runtime is "
         L"installed.",
         L"This program requires 64-bit Access Runtime. A 32-bit version of MS Office or the Access Runtime "
         L"is "
         L"installed. This program requires the 64-bit version of Office or the Access Runtime. Program "
         L"installation cannot proceed and will now end.",
         L""},
        {5, 17, L"A Microsoft Office Service Pack is required to install.",
         L"A Microsoft Office Service Pack is required to install. Program installation cannot proceed and "
         L"will "
         L"now end.",
         L""},
        {2, 0, L"", L"", L".32"},
        {3, 0, L"", L"", L".64"},
    };
    for (const Case& c : cases) {
        // The trace shows the checker's exit code, so a failure names the case.
        SCOPED_TRACE(c.code);
        Fixture fixture(L"AccessBitness");
        // The fixture clears only the shared marker. The suffixed markers are cleared here so each
        // case sees only the installer it chose.
        platform::DeleteFilePath(fixture.marker + L".32");
        platform::DeleteFilePath(fixture.marker + L".64");
        // The check program fails with the code until an installer has made the marker; the file test
        // alone then decides (OR mode).
        const RunResult result = fixture.Run(
            L"Access Bitness",
            {L"CUSTOMPREREQUISITE:Access Runtime", L"SPECIALFLAG:2", L"MODETOUSE:1",
             L"RUNCHECKEXE:\\checker.exe fail:bitness line:2010 exit:" + std::to_wstring(c.code),
             L"FILE:" + fixture.marker, L"ACTIONTOTAKE:4", L"RUNFILENOW:1",
             L"RUNFILE:\\component_installer.exe make:" + fixture.marker + L".32 make:" + fixture.marker,
             L"RUNFILE64:\\component_installer.exe make:" + fixture.marker + L".64 make:" + fixture.marker,
             L"/CUSTOMPREREQUISITE"});

        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, c.exitCode) << ReturnErrorText().value_or(L"");
        // An empty reason marks the cases where one installer ran and the install went on.
        if (c.reason.empty()) {
            EXPECT_TRUE(fixture.Installed());
            EXPECT_TRUE(platform::FileExists(fixture.marker + c.installer));
            // For example, with code 2 the .32 marker must exist and the .64 marker must not, so
            // exactly one of the two installers ran.
            EXPECT_FALSE(platform::FileExists(fixture.marker + (c.installer == L".32" ? L".64" : L".32")));
            continue;
        }
        EXPECT_EQ(ReturnErrorText(), c.reason);
        EXPECT_TRUE(Contains(LogLines(LogPath(L"Access Bitness")), c.logLine));
        // With a stop code no installer ran, so even the shared marker is missing.
        EXPECT_FALSE(platform::FileExists(fixture.marker));
        EXPECT_FALSE(fixture.Installed());
    }
}

// Web pages open with the page-opener fixture instead of a browser while a test holds this: the
// prefix's ".html" association names it (the machine's: Wine has no per-user class overlay), and it writes
// each command line it was started with to a file.
class PageOpener {
public:
    // The constructor saves the current default value of .html, points .html at a test class whose
    // open command runs the page opener, and removes an old record. All of this uses the 64-bit
    // machine view.
    PageOpener() {
        // The old value is kept so the destructor can restore it. It is empty when nothing was
        // read.
        previous_ = platform::ReadRegistryString(HKEY_LOCAL_MACHINE, kExtension, L"", RegistryView::View64);
        const std::wstring program = JoinPath(FixtureFolder(), L"page_opener.exe");
        platform::WriteRegistryString(HKEY_LOCAL_MACHINE, kExtension, L"", RegistryView::View64,
                                      L"ZevTestPage");
        // %1 is quoted, so a page address that contains spaces reaches the opener as one argument.
        platform::WriteRegistryString(HKEY_LOCAL_MACHINE, kCommand, L"", RegistryView::View64,
                                      L"\"" + program + L"\" \"%1\"");
        // The record is removed so that Opened, and the test that checks the record is absent, see
        // only pages opened while this object lives.
        platform::DeleteFilePath(Record());
    }
    // The test class key is always removed. The .html key gets its old default value back, or is
    // deleted entirely when none was read.
    ~PageOpener() {
        platform::DeleteRegistryTree(HKEY_LOCAL_MACHINE, L"Software\\Classes\\ZevTestPage",
                                     RegistryView::View64);
        if (previous_)
            platform::WriteRegistryString(HKEY_LOCAL_MACHINE, kExtension, L"", RegistryView::View64,
                                          *previous_);
        else
            platform::DeleteRegistryTree(HKEY_LOCAL_MACHINE, kExtension, RegistryView::View64);
    }
    // The record path is fixed in the temporary folder and shared by every PageOpener.
    static std::wstring Record() { return JoinPath(TempFolder(), L"zev-opened-pages.txt"); }
    // The command lines the opener was started with, once it wrote one.
    static std::string Opened() {
        // The call waits for the opener to write the file and then reads it. A second call reads
        // the same file again.
        WaitForFile(Record());
        return FileBytes(Record());
    }

private:
    static constexpr wchar_t kExtension[] = L"Software\\Classes\\.html";
    static constexpr wchar_t kCommand[] = L"Software\\Classes\\ZevTestPage\\shell\\open\\command";
    std::optional<std::wstring> previous_;
};

// Wraps keys in a Gadget block whose FILE: test is the given marker. The keys go between the
// block's opening and closing lines.
std::vector<std::wstring> Prerequisite(const std::wstring& marker, const std::vector<std::wstring>& keys) {
    std::vector<std::wstring> lines = {L"CUSTOMPREREQUISITE:Gadget", L"FILE:" + marker};
    lines.insert(lines.end(), keys.begin(), keys.end());
    lines.push_back(L"/CUSTOMPREREQUISITE");
    return lines;
}

// After the component came, start-up goes on to the install window; Cancel there ends the run.
void ExpectInstallGoesOn(RunningProgram& setup, const std::wstring& name) {
    // The install window title is the package name plus the version 1.0 that Package writes,
    // followed by Setup Program.
    HWND main = WaitForWindow(setup.ProcessId(), name + L" 1.0 Setup Program");
    EXPECT_NE(main, nullptr) << "the install goes on: " << DescribeWindows(setup.ProcessId());
    if (main)
        ClickButton(main, L"Cancel");
    // A setup that did not exit in time is killed, so it does not outlive the test. Cancel in the
    // install window ends the run with 22.
    if (!setup.Wait(30000))
        setup.Kill();
    else
        EXPECT_EQ(setup.ExitCode(), 22u) << "cancelled in the install window";
}

// In the window tests every way of leaving without the component logs this not-installed line.
// That includes opening the web page and cancelling.
const std::wstring kNotInstalledLog =
    L"A required component, Gadget, does not exist on the machine and was not "
    L"installed. Therefore program installation cannot proceed and will now end.";

// Setup starts with no switches, so the Missing Requirement window appears. Choosing the web page
// action opens the page through the test opener and ends setup with 17.
TEST(MissingComponentWindow, WebPageButtonOpensThePageAndEnds) {
    PageOpener opener;
    Fixture fixture(L"MissingPage");
    // The address holds a space, a query and %20. The opener must receive it unchanged, inside
    // quotes.
    const std::wstring page = L"https://pages.test/get gadget.html?a=1&b=%20";
    fixture.package.WriteDefinition(
        Package(L"Missing Page", Prerequisite(fixture.marker, {L"ACTIONTOTAKE:2", L"WEBPAGE:" + page})));
    platform::DeleteFilePath(LogPath(L"Missing Page"));
    // The empty command line means the run is not silent, so setup shows its windows.
    RunningProgram setup(fixture.package.SetupPath(), L"", fixture.package.Folder());
    ASSERT_TRUE(setup.Started());

    HWND window = WaitForWindow(setup.ProcessId(), L"Missing Requirement");
    ASSERT_NE(window, nullptr) << DescribeWindows(setup.ProcessId());
    const std::wstring texts = StaticTexts(window);
    for (const wchar_t* text :
         {L"Missing Page - Information", L"To install this program your computer must have Gadget",
          L"You can easily download and install this component by clicking the button below.  You will be "
          L"taken to a download webpage",
          L"This installation program will end once the web page opens."})
        EXPECT_NE(texts.find(text), std::wstring::npos) << text;
    const std::vector<Control> controls = ControlsOf(window);
    // The download button exists for the web page action but must be hidden. The pointer is
    // checked before it is dereferenced.
    ASSERT_NE(FindControl(controls, L"Download && Install"), nullptr);
    EXPECT_FALSE(FindControl(controls, L"Download && Install")->visible);
    Screenshot(window, L"missing-requirement-webpage");
    EXPECT_TRUE(MouseClick(window, L"Go to download webpage"));

    ASSERT_TRUE(setup.Wait(30000));
    EXPECT_EQ(setup.ExitCode(), 17u);
    // The address arrives in quotes and %20 is not decoded, so the page is passed through as
    // written in WEBPAGE:.
    EXPECT_NE(PageOpener::Opened().find("\"https://pages.test/get gadget.html?a=1&b=%20\""),
              std::string::npos)
        << PageOpener::Opened();
    EXPECT_TRUE(Contains(LogLines(LogPath(L"Missing Page")), kNotInstalledLog));
}

// Three ways of leaving the window are covered: the Cancel Install button, Escape and WM_CLOSE.
// Each ends with 17, logs the not-installed line and opens no page.
TEST(MissingComponentWindow, CancelAndCloseEndWith17) {
    struct Case {
        const char* what;
        std::function<bool(HWND)> act;
    };
    // Each action reports whether it was delivered. PostMessageW returns nonzero when it posts the
    // message.
    const Case cases[] = {
        {"cancel, pressed from another process", [](HWND w) { return ClickButton(w, L"Cancel Install"); }},
        {"cancel, by the keyboard", [](HWND w) { return PressKey(w, VK_ESCAPE); }},
        {"closed", [](HWND w) { return PostMessageW(w, WM_CLOSE, 0, 0) != FALSE; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An opener is in place for each case. If setup wrongly opened the page, it would create
        // the record rather than start a browser.
        PageOpener opener;
        Fixture fixture(L"MissingCancel");
        fixture.package.WriteDefinition(
            Package(L"Missing Cancel",
                    Prerequisite(fixture.marker, {L"ACTIONTOTAKE:2", L"WEBPAGE:https://pages.test/"})));
        platform::DeleteFilePath(LogPath(L"Missing Cancel"));
        RunningProgram setup(fixture.package.SetupPath(), L"", fixture.package.Folder());
        HWND window = WaitForWindow(setup.ProcessId(), L"Missing Requirement");
        ASSERT_NE(window, nullptr) << DescribeWindows(setup.ProcessId());
        // Only the delivery of the action is checked here. Its effect shows in the exit code and
        // the log.
        EXPECT_TRUE(c.act(window));

        ASSERT_TRUE(setup.Wait(30000));
        EXPECT_EQ(setup.ExitCode(), 17u);
        EXPECT_TRUE(Contains(LogLines(LogPath(L"Missing Cancel")), kNotInstalledLog));
        EXPECT_FALSE(platform::FileExists(PageOpener::Record())) << "cancel opens no page";
    }
}

// Choosing the included installer at start-up in the window shows a Start Install prompt and hides
// the web page button. Enter runs the installer, which writes the marker, and setup then goes on
// to the install window.
TEST(MissingComponentWindow, StartInstallRunsTheIncludedInstaller) {
    Fixture fixture(L"MissingStart");
    fixture.package.WriteDefinition(
        Package(L"Missing Start",
                Prerequisite(fixture.marker, {L"ACTIONTOTAKE:4", L"RUNFILENOW:1",
                                              L"RUNFILE:\\component_installer.exe make:" + fixture.marker})));
    RunningProgram setup(fixture.package.SetupPath(), L"", fixture.package.Folder());
    HWND window = WaitForWindow(setup.ProcessId(), L"Missing Requirement");
    ASSERT_NE(window, nullptr) << DescribeWindows(setup.ProcessId());
    EXPECT_NE(
        StaticTexts(window).find(L"To start installation of this missing component, click the button below."),
        std::wstring::npos);
    const std::vector<Control> controls = ControlsOf(window);
    ASSERT_NE(FindControl(controls, L"Cancel"), nullptr);
    EXPECT_FALSE(FindControl(controls, L"Go to download webpage")->visible);
    Screenshot(window, L"missing-requirement-start-install");

    // Enter presses the default button.
    EXPECT_TRUE(PressKey(window, VK_RETURN));
    // The window must close before the marker is checked, because the installer runs after the
    // button press.
    EXPECT_TRUE(WaitForWindowGone(window));
    EXPECT_TRUE(platform::FileExists(fixture.marker));
    ExpectInstallGoesOn(setup, L"Missing Start");
}

// The installer exits with 0 but writes no marker. Setup shows an error notice, and once OK is
// pressed it ends with 18.
TEST(MissingComponentWindow, InstallerThatDoesNotInstallEndsWith18) {
    Fixture fixture(L"MissingFails");
    fixture.package.WriteDefinition(Package(
        L"Missing Fails", Prerequisite(fixture.marker, {L"ACTIONTOTAKE:4", L"RUNFILENOW:1",
                                                        L"RUNFILE:\\component_installer.exe exit:0"})));
    platform::DeleteFilePath(LogPath(L"Missing Fails"));
    RunningProgram setup(fixture.package.SetupPath(), L"", fixture.package.Folder());
    HWND window = WaitForWindow(setup.ProcessId(), L"Missing Requirement");
    ASSERT_NE(window, nullptr) << DescribeWindows(setup.ProcessId());
    EXPECT_TRUE(MouseClick(window, L"Start Install"));
    HWND notice =
        WaitForWindowSaying(setup.ProcessId(), L"Notice",
                            L"ERROR: For some reason, the installation did not succeed or there is some "
                            L"other problem.  Installation will now end.");
    ASSERT_NE(notice, nullptr) << DescribeWindows(setup.ProcessId());
    Screenshot(notice, L"missing-requirement-install-failed");
    EXPECT_TRUE(PressButton(notice, L"OK"));

    ASSERT_TRUE(setup.Wait(30000));
    EXPECT_EQ(setup.ExitCode(), 18u);
    EXPECT_TRUE(Contains(LogLines(LogPath(L"Missing Fails")), kNotInstalledLog));
}

// A package whose missing components come from the downloader, and the server that holds its list and
// the component installer (the installer fixture, as a download).
struct DownloadFixture : Fixture {
    // The downloader beside setup.exe, or built into it.
    explicit DownloadFixture(const std::wstring& id, bool builtIn = false) : Fixture(id) {
        // Only whether the server started is checked. The list and files are served by each test
        // before setup runs.
        EXPECT_TRUE(server.Started());
        const std::wstring updater = JoinPath(BinFolder(), L"ZEVInternetUpdater.exe");
        // Built in, the updater reaches setup.exe when Run rebuilds the package. Otherwise it is
        // copied beside setup.exe.
        if (builtIn)
            updaterToBuildIn = updater;
        else
            EXPECT_TRUE(CopyFileW(updater.c_str(), package.Path(L"ZEVInternetUpdater.exe").c_str(), FALSE));
        // The bytes of the installer fixture are served as the download. Their hash is what
        // InstallerHash reports.
        installer = FileBytes(JoinPath(FixtureFolder(), L"component_installer.exe"));
        // The downloader log is deleted so each check reads only this run's lines.
        platform::DeleteFilePath(DownloaderLog());
    }
    static std::wstring DownloaderLog() { return JoinPath(TempFolder(), L"ZEVIU-log.txt"); }
    // Narrows each wide unit to a char. This is used for ASCII addresses, paths and hashes.
    static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
    std::wstring ListAddress() const { return server.Address() + L"/list.txt"; }
    // A list entry for the installer fixture under `path`, making `made` when it runs.
    std::string Entry(const std::string& name, const std::string& path, const std::wstring& made,
                      const std::string& hash, const std::string& extra = "UNATTENDED=1\r\nALLOWHTTP=1\r\n") {
        // For example, Entry("Gadget", "/gadget.exe", m, h) yields [Gadget], then
        // URL=<server>/gadget.exe, SHA256=h, RUN=<FILE> make:m, then by default UNATTENDED=1 and
        // ALLOWHTTP=1, each line ending in CRLF. Leaving out either default key makes the refusal
        // test's case fail in its own way.
        return "[" + name + "]\r\nURL=" + Narrow(server.Address()) + path + "\r\nSHA256=" + hash +
               "\r\nRUN=<FILE> make:" + Narrow(made) + "\r\n" + extra;
    }
    // This is the hash of the file the server sends unchanged. A list entry that uses it matches
    // the download unless the bytes are altered.
    std::string InstallerHash() const {
        return Narrow(platform::FileSha256(JoinPath(FixtureFolder(), L"component_installer.exe")));
    }

    LocalHttpServer server;
    std::string installer;
};

// Builds a prerequisite that uses the downloader (ACTIONTOTAKE:3), with the component's list name
// and the list address. Extra keys go before the closing line.
std::vector<std::wstring> DownloaderPrerequisite(const std::wstring& name, const std::wstring& marker,
                                                 const std::wstring& list,
                                                 const std::vector<std::wstring>& more = {}) {
    std::vector<std::wstring> lines = {L"CUSTOMPREREQUISITE:" + name, L"FILE:" + marker, L"ACTIONTOTAKE:3",
                                       L"IUNAME:" + name, L"IUFILE:" + list};
    lines.insert(lines.end(), more.begin(), more.end());
    lines.push_back(L"/CUSTOMPREREQUISITE");
    return lines;
}

TEST(Downloader, DownloadsChecksAndInstallsWithoutAPerson) {
    DownloadFixture fixture(L"DownloaderSilent", true);
    // The served path contains an encoded space. The request check below shows it is fetched as
    // written.
    fixture.server.Serve("/files/gadget%20setup.exe", fixture.installer);
    fixture.server.Serve("/list.txt",
                         "; components\r\n" + fixture.Entry("Gadget", "/files/gadget%20setup.exe",
                                                            fixture.marker, fixture.InstallerHash()));

    const RunResult result = fixture.Run(
        L"Downloader Silent", DownloaderPrerequisite(L"Gadget", fixture.marker, fixture.ListAddress()));

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u) << ReturnErrorText().value_or(L"")
                                   << FileBytes(DownloadFixture::DownloaderLog());
    EXPECT_TRUE(platform::FileExists(fixture.marker));
    EXPECT_TRUE(fixture.Installed());
    // Exactly two requests, in order: the list first, then the file. There are no retries or extra
    // fetches.
    EXPECT_EQ(fixture.server.Requests(),
              (std::vector<std::string>{"/list.txt", "/files/gadget%20setup.exe"}));
    // Carried inside setup.exe, placed in the temporary folder and installed with the program.
    EXPECT_TRUE(platform::FileExists(JoinPath(fixture.folder, L"ZEVInternetUpdater.exe")));
    const std::string log = FileBytes(DownloadFixture::DownloaderLog());
    EXPECT_NE(log.find("SHA-256 verified for Gadget: " + fixture.InstallerHash()), std::string::npos) << log;
}

TEST(Downloader, TamperedDownloadIsDeletedAndNotRun) {
    DownloadFixture fixture(L"DownloaderTampered");
    std::string tampered = fixture.installer;
    // The middle byte is XORed with a nonzero mask, so it changes and the hash no longer matches
    // the list. For a 1000-byte file the byte at index 500 changes.
    tampered[tampered.size() / 2] ^= 0x5A;
    fixture.server.Serve("/gadget.exe", tampered);
    fixture.server.Serve("/list.txt",
                         fixture.Entry("Gadget", "/gadget.exe", fixture.marker, fixture.InstallerHash()));

    const RunResult result = fixture.Run(
        L"Downloader Tampered", DownloaderPrerequisite(L"Gadget", fixture.marker, fixture.ListAddress()));

    ASSERT_TRUE(result.finished);
    // 18 means the downloader was tried and the component is still missing.
    EXPECT_EQ(result.exitCode, 18u);
    EXPECT_EQ(ReturnErrorText(),
              L"Gadget is required but has not been installed on this system. Installation by "
              L"the downloader was attempted but was not successful.");
    // No marker means the mismatched download never ran.
    EXPECT_FALSE(platform::FileExists(fixture.marker)) << "the tampered file ran";
    const std::string log = FileBytes(DownloadFixture::DownloaderLog());
    // The tampered bytes are written to a file only so FileSha256, which takes a path, can give
    // the hash the log should name.
    const std::wstring tamperedPath = JoinPath(TempFolder(), L"tampered-copy.exe");
    ASSERT_TRUE(platform::WriteFileBytes(tamperedPath, tampered));
    const std::string tamperedHash = DownloadFixture::Narrow(platform::FileSha256(tamperedPath));
    platform::DeleteFilePath(tamperedPath);
    EXPECT_NE(log.find("SHA-256 mismatch for Gadget: the list gives " + fixture.InstallerHash() +
                       ", the download has " + tamperedHash + ". The file was deleted and not run."),
              std::string::npos)
        << log;
    EXPECT_TRUE(Contains(LogLines(LogPath(L"Downloader Tampered")), kNotInstalledLog));
}

// Each list entry drops one default key. Without ALLOWHTTP the http address is refused with 18.
// Without UNATTENDED a silent run cannot install the component and ends with 17. In both cases the
// component file must never be requested.
TEST(Downloader, RefusalsEndWithTheirCodes) {
    struct Case {
        const char* what;
        std::string extra; // list keys of the component
        DWORD code;
        std::string logged;
    };
    const Case cases[] = {
        {"plain HTTP not allowed for the component", "UNATTENDED=1\r\n", 18,
         "only https: addresses are fetched"},
        {"a component that needs a person", "ALLOWHTTP=1\r\n", 17,
         "Gadget cannot be installed without a person."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DownloadFixture fixture(L"DownloaderRefused");
        fixture.server.Serve("/gadget.exe", fixture.installer);
        fixture.server.Serve("/list.txt", fixture.Entry("Gadget", "/gadget.exe", fixture.marker,
                                                        fixture.InstallerHash(), c.extra));

        const RunResult result = fixture.Run(
            L"Downloader Refused", DownloaderPrerequisite(L"Gadget", fixture.marker, fixture.ListAddress()));

        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, c.code) << ReturnErrorText().value_or(L"");
        EXPECT_FALSE(platform::FileExists(fixture.marker));
        const std::string log = FileBytes(DownloadFixture::DownloaderLog());
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        const std::vector<std::string> requests = fixture.server.Requests();
        // The list may be fetched, but a refusal must come before the component's own download.
        EXPECT_EQ(std::count(requests.begin(), requests.end(), "/gadget.exe"), 0) << "fetched anyway";
    }
}

// Gadget REQUIRES Helper, and both use the downloader from the same list. One downloader run names
// both components and fetches the list once.
TEST(Downloader, TwoComponentsThroughRequiresInOneRun) {
    DownloadFixture fixture(L"DownloaderTwo");
    const std::wstring helperMarker = fixture.marker + L".helper";
    platform::DeleteFilePath(helperMarker);
    fixture.server.Serve("/gadget.exe", fixture.installer);
    fixture.server.Serve("/helper.exe", fixture.installer);
    fixture.server.Serve("/list.txt",
                         fixture.Entry("Gadget", "/gadget.exe", fixture.marker, fixture.InstallerHash()) +
                             fixture.Entry("Helper", "/helper.exe", helperMarker, fixture.InstallerHash()));
    std::vector<std::wstring> prerequisites =
        DownloaderPrerequisite(L"Gadget", fixture.marker, fixture.ListAddress(), {L"REQUIRES:Helper"});
    const std::vector<std::wstring> helper =
        DownloaderPrerequisite(L"Helper", helperMarker, fixture.ListAddress());
    prerequisites.insert(prerequisites.end(), helper.begin(), helper.end());

    const RunResult result = fixture.Run(L"Downloader Two", prerequisites);

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u) << ReturnErrorText().value_or(L"")
                                   << FileBytes(DownloadFixture::DownloaderLog());
    EXPECT_TRUE(platform::FileExists(fixture.marker));
    EXPECT_TRUE(platform::FileExists(helperMarker));
    const std::string log = FileBytes(DownloadFixture::DownloaderLog());
    // The downloader is started once with the list address, both /DL names in REQUIRES order, and
    // /SILENT.
    EXPECT_NE(log.find("Started with: /URL:" + DownloadFixture::Narrow(fixture.ListAddress()) +
                       " /RMODE /DL:Gadget /DL:Helper /SILENT"),
              std::string::npos)
        << log;
    const std::vector<std::string> requests = fixture.server.Requests();
    // The list is fetched exactly once, which shows both components went through a single
    // downloader run.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "/list.txt"), 1) << "one downloader run";
}

// In the window the download button runs the downloader. IULONGERWAIT:1 adds the longer-wait
// notice. The entry allows http but has no UNATTENDED, since a person starts the download.
TEST(Downloader, WindowDownloadsAndInstalls) {
    DownloadFixture fixture(L"DownloaderWindow");
    fixture.server.Serve("/gadget.exe", fixture.installer);
    fixture.server.Serve("/list.txt", fixture.Entry("Gadget", "/gadget.exe", fixture.marker,
                                                    fixture.InstallerHash(), "ALLOWHTTP=1\r\n"));
    fixture.package.WriteDefinition(Package(
        L"Downloader Window", DownloaderPrerequisite(L"Gadget", fixture.marker, fixture.ListAddress(),
                                                     {L"IULONGERWAIT:1", L"WEBPAGE:https://pages.test/"})));
    RunningProgram setup(fixture.package.SetupPath(), L"", fixture.package.Folder());
    HWND window = WaitForWindow(setup.ProcessId(), L"Missing Requirement");
    ASSERT_NE(window, nullptr) << DescribeWindows(setup.ProcessId());
    Screenshot(window, L"missing-requirement-download");
    const std::wstring texts = StaticTexts(window);
    EXPECT_NE(texts.find(L"It will then automatically be downloaded and installed."), std::wstring::npos)
        << texts;
    EXPECT_NE(texts.find(L"This component takes several minutes to download and install."),
              std::wstring::npos);

    // && is how a literal ampersand is written in a Windows control caption. The caption reads
    // Download & Install.
    EXPECT_TRUE(ClickButton(window, L"Download && Install"));
    // The download and install can take longer, so this wait is given a longer limit.
    HWND notice = WaitForWindowSaying(setup.ProcessId(), L"Notice",
                                      L"Required component download and installation was successful!", 60000);
    ASSERT_NE(notice, nullptr) << DescribeWindows(setup.ProcessId())
                               << FileBytes(DownloadFixture::DownloaderLog());
    EXPECT_TRUE(platform::FileExists(fixture.marker));
    EXPECT_TRUE(PressButton(notice, L"OK"));
    // After OK the start-up goes on to the install window, just as after Start Install.
    ExpectInstallGoesOn(setup, L"Downloader Window");
}

} // namespace
} // namespace zev::test
