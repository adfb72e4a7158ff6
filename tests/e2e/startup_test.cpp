// Start-up under Wine: what a run does before any definition or window, the help, and where the
// definition is looked for.
#include <gtest/gtest.h>

#include "core/text.h"
#include "harness/environment.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/package.h"
#include "harness/ui_driver.h"
#include "platform/file_system.h"
#include "shared/expected_texts.h"

namespace zev::test {
namespace {

// Only the setup program is copied into this package and no definition is written, so the silent
// run has nothing to install. The test expects exit code 1, with the missing-files text as the
// recorded reason.
TEST(Startup, SilentRunWithoutDefinitionEndsWithOneAndItsReason) {
    TestPackage package(L"startup-empty");
    package.CopySetup();
    // A stale reason goes into the reason file first. The later check then proves the run rewrote
    // the file, and did not just leave an earlier run's text in place.
    platform::WriteFileBytes(JoinPath(TempFolder(), L"zevreturnerror.dat"), "a stale reason\r\n");

    const RunResult result = package.Run(L"/SILENT", 30000);

    // The exit code only means something once the process has ended, so this is an ASSERT and the
    // checks below are EXPECTs.
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_EQ(ReturnErrorText(), expected::kMissingFiles);
}

TEST(Startup, HelpShowsTheSwitchesAndEndsWithZero) {
    TestPackage package(L"startup-help");
    package.CopySetup();
    // RunningProgram keeps the process alive while the test drives the help dialog. A blocking run
    // would return only after the dialog was gone.
    RunningProgram setup(package.SetupPath(), L"/?", package.Folder());
    ASSERT_TRUE(setup.Started());

    HWND help = WaitForWindow(setup.ProcessId(), L"Installer Command-Line Help");
    ASSERT_NE(help, nullptr);
    Screenshot(help, L"startup-help");
    // Each expected line is searched for as a substring of the collected texts, so their order and
    // any extra text do not matter.
    const std::wstring text = StaticTexts(help);
    // The failure message builds a narrow string one character at a time from the wide line, which
    // keeps these plain ASCII lines readable in the output.
    for (const wchar_t* line :
         {L"Command-line switches:",
          L"/PASSIVE - Perform passive install (just notice stating it's installing)",
          L"/SILENT or /QUIET - Perform fully silent install",
          L"/D=\"some path\" - For non-patch installs, specifies a different default installation folder",
          L"/DIAG - Create and show a diagnostic log"})
        EXPECT_NE(text.find(line), std::wstring::npos)
            << "missing: " << std::string(line, line + wcslen(line));
    // Pressing OK is what lets setup end. Without it, the wait below would run out.
    ASSERT_TRUE(PressButton(help, L"OK"));

    ASSERT_TRUE(setup.Wait(20000));
    EXPECT_EQ(setup.ExitCode(), 0u);
}

TEST(Startup, SilentHelpShowsNothingAndEndsWithZero) {
    TestPackage package(L"startup-help-silent");
    package.CopySetup();
    // With /SILENT added, /? must still end the run with 0, but no help dialog may appear.
    RunningProgram setup(package.SetupPath(), L"/? /SILENT", package.Folder());
    ASSERT_TRUE(setup.Started());
    EXPECT_FALSE(ShowedAWindow(setup, 20000));
    ASSERT_TRUE(setup.Wait(20000));
    EXPECT_EQ(setup.ExitCode(), 0u);
}

TEST(Startup, DefinitionPathOnTheCommandLineSetsSourceAndCurrentFolder) {
    // The program lies in one folder; the definition in another named "Pkg Dir" (with a blank), with the
    // file it installs by a path relative to it.
    TestPackage programFolder(L"startup-program");
    programFolder.CopySetup();
    programFolder.WriteFile(L"readme.txt", "the program folder's");
    // The blank in "Pkg Dir" means the definition path only works on the command line when it is
    // quoted.
    TestPackage definitionFolder(L"startup-definition\\Pkg Dir");
    definitionFolder.WriteFile(L"readme.txt", "the definition folder's");
    definitionFolder.WriteDefinition({L"<PROGRAMINFO>", L"NAME:Path Test", L"</PROGRAMINFO>", L"<INSTALL>",
                                      L"readme.txt<TO><PROGRAMFOLDER>", L"</INSTALL>"});
    const std::wstring target = L"C:\\zev-e2e\\StartupPath";
    // Removing the target first stops a readme.txt left by an earlier run from satisfying the
    // final byte check.
    RemoveTree(target);

    // Both paths are quoted because they may hold blanks. /DATDIAG is the switch under which the
    // checks below expect a ZEVset-noenc.dat copy.
    const std::wstring arguments =
        L"\"" + definitionFolder.Path(L"ZEVset.dat") + L"\" /SILENT /DATDIAG /D=\"" + target + L"\"";
    // The current folder is the program folder, which holds a different readme.txt. The final
    // check can therefore tell which folder the relative source was resolved against.
    const RunResult result = RunProgram(programFolder.SetupPath(), arguments, programFolder.Folder());

    ASSERT_TRUE(result.finished);
    // On failure the reason file's text is printed, or nothing when there is none.
    EXPECT_EQ(result.exitCode, 0u) << ReturnErrorText().value_or(L"");
    // The definition was found there and its diagnostic copy written into that folder.
    EXPECT_TRUE(platform::FileExists(definitionFolder.Path(L"ZEVset-noenc.dat")));
    // The diagnostic copy must not also land next to the program.
    EXPECT_FALSE(platform::FileExists(programFolder.Path(L"ZEVset-noenc.dat")));
    // The relative source was taken from the definition's folder.
    EXPECT_EQ(FileBytes(JoinPath(target, L"readme.txt")), "the definition folder's");
}

} // namespace
} // namespace zev::test

namespace zev::test {
namespace {

// The welcome splash fades in, then the classic window takes over.
TEST(StartupSplash, WelcomeThenTheWindow) {
    // SHOWWELCOME:1 with the classic window is expected to put a splash window up before the main
    // window.
    TestPackage package(L"startup-splash");
    package.CopySetup();
    package.WriteFile(L"a.txt", "a");
    package.WriteDefinition({L"<PROGRAMINFO>", L"NAME:Splash Test", L"VERSION:1.0", L"</PROGRAMINFO>",
                             L"<GUI>", L"GUITYPE:CLASSIC", L"SHOWWELCOME:1", L"WELCOMEVERSION:1", L"</GUI>",
                             L"<INSTALL>", L"a.txt<TO><PROGRAMFOLDER>", L"</INSTALL>"});
    // An empty argument string runs setup with its window rather than silently.
    RunningProgram setup(package.SetupPath(), L"", package.Folder());
    ASSERT_TRUE(setup.Started());

    // The first window of the process with an empty title is taken. The class-name check below is
    // what confirms it is the splash.
    HWND splash = WaitForWindow(setup.ProcessId(), L"");
    ASSERT_NE(splash, nullptr);
    // The buffer starts zeroed, so a failed GetClassNameW leaves an empty string and the
    // comparison fails cleanly.
    wchar_t className[64] = {};
    GetClassNameW(splash, className, 64);
    EXPECT_STREQ(className, L"ZEVFadeWelcome");
    Screenshot(splash, L"startup-splash");

    // The expected title is built from the definition's NAME and VERSION.
    HWND window = WaitForWindow(setup.ProcessId(), L"Splash Test 1.0 Setup Program");
    ASSERT_NE(window, nullptr);
    // By now the splash may be destroyed or merely hidden. The check fails only while it is still
    // a visible window.
    EXPECT_FALSE(IsWindowVisible(splash) && IsWindow(splash)) << "the splash stays after the window came";
    // PostMessageW returns at once, so the wait below is what sees the shutdown. The test expects
    // exit code 22 for a run whose window is closed this way.
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(setup.Wait(20000));
    EXPECT_EQ(setup.ExitCode(), 22u);
}

} // namespace
} // namespace zev::test
