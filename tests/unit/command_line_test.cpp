/*
 * Checks the command-line helpers. ArgumentsOf strips the program name. ParseCommandLine
 * recognises a leading definition file path and splits it from the switches. HasSwitch,
 * RunModeFromCommandLine, IsDiagnosticMode, WantsHelp and DefaultFolderSwitch read the remaining
 * text. HelpText is checked against its fixed lines.
 */
#include <gtest/gtest.h>

#include "run/command_line.h"
#include "startup/help_text.h"

namespace zev {
namespace {

TEST(CommandLine, ArgumentsDropTheProgramName) {
    // The quoted program name and the blanks after it are dropped; the switches keep their own
    // spacing.
    EXPECT_EQ(ArgumentsOf(L"\"C:\\Pkg Dir\\setup.exe\"  /SILENT /D=x"), L"/SILENT /D=x");
    EXPECT_EQ(ArgumentsOf(L"setup.exe /PASSIVE"), L"/PASSIVE");
    EXPECT_EQ(ArgumentsOf(L"setup.exe"), L"");
}

TEST(CommandLine, WithoutDefinitionPathTheProgramFolderIsTheSource) {
    // Without a definition path the given program folder becomes the source folder, and
    // setupProgramFolder stays empty.
    const ParsedCommandLine parsed = ParseCommandLine(L"/SILENT", L"C:\\Pkg");
    EXPECT_EQ(parsed.sourceFolder, L"C:\\Pkg");
    EXPECT_EQ(parsed.commandLine, L"/SILENT");
    EXPECT_EQ(parsed.setupProgramFolder, L"");
    EXPECT_FALSE(parsed.definitionNamed);
}

TEST(CommandLine, DefinitionPathMovesTheSourceFolder) {
    struct Case {
        const wchar_t* raw;
        const wchar_t* source;
        const wchar_t* rest;
    };
    // The file name is matched in any case, with or without quotes and after leading blanks, and a
    // network path works too. The folder part becomes the source, the text after the path becomes
    // the command line, and the program folder moves to setupProgramFolder.
    const Case cases[] = {
        {L"C:\\Pkg\\ZEVset.dat /SILENT", L"C:\\Pkg", L"/SILENT"},
        {L"  C:\\Pkg\\zevset.dat", L"C:\\Pkg", L""},
        {L"\"C:\\Pkg Dir\\ZEVset.dat\" /SILENT", L"C:\\Pkg Dir", L"/SILENT"},
        {L"\"C:\\Pkg Dir\\ZEVset.dat\"", L"C:\\Pkg Dir", L""},
        {L"\\\\server\\share\\ZEVSET.DAT /PASSIVE /D=\"C:\\x\"", L"\\\\server\\share",
         L"/PASSIVE /D=\"C:\\x\""},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = ParseCommandLine(c.raw, L"C:\\Program");
        // Printing the size helps to show up a stray trailing backslash or blank in the folder.
        EXPECT_EQ(parsed.sourceFolder, c.source) << parsed.sourceFolder.size();
        EXPECT_EQ(parsed.commandLine, c.rest);
        EXPECT_EQ(parsed.setupProgramFolder, L"C:\\Program");
        EXPECT_TRUE(parsed.definitionNamed);
    }
}

TEST(CommandLine, SwitchesMatchAnywhereWithoutRegardToCase) {
    EXPECT_TRUE(HasSwitch(L"x /norestart y", L"/NORESTART"));
    // The switch is found as a plain substring, so text touching it on both sides still matches.
    EXPECT_TRUE(HasSwitch(L"abc/silentxyz", L"/SILENT"));
    EXPECT_FALSE(HasSwitch(L"/NORESTAR", L"/NORESTART"));
}

TEST(CommandLine, RunModes) {
    struct Case {
        const wchar_t* commandLine;
        int mode;
    };
    // Mode 0 means no quiet switch and 1 means /PASSIVE alone. Any of /SILENT, /VERYSILENT or
    // /QUIET gives 2, which outranks /PASSIVE whatever the order. /NORESTART does not affect the
    // mode.
    const Case cases[] = {
        {L"", 0},
        {L"/passive", 1},
        {L"/passive /silent", 2},
        {L"/VERYSILENT", 2},
        {L"/quiet /PASSIVE", 2},
        {L"/NORESTART", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunModeFromCommandLine(c.commandLine), c.mode) << c.mode;
}

TEST(CommandLine, DiagnosticModeNeedsTheWholeLine) {
    // Only a line that is exactly /DIAG in any case counts, so extra switches or a leading blank
    // turn the mode off.
    EXPECT_TRUE(IsDiagnosticMode(L"/diag"));
    EXPECT_TRUE(IsDiagnosticMode(L"/DIAG"));
    EXPECT_FALSE(IsDiagnosticMode(L"/DIAG /SILENT"));
    EXPECT_FALSE(IsDiagnosticMode(L" /DIAG"));
}

TEST(CommandLine, HelpSwitches) {
    EXPECT_TRUE(WantsHelp(L"/?"));
    EXPECT_TRUE(WantsHelp(L"/help"));
    EXPECT_FALSE(WantsHelp(L"/SILENT"));
}

TEST(CommandLine, DefaultFolderSwitchForms) {
    struct Case {
        const wchar_t* commandLine;
        const wchar_t* folder;
    };
    // A quoted value runs to the closing quote, or to the end if the quote is never closed. An
    // unquoted value stops at the next blank, and blanks around the value are trimmed. "/D=" with
    // nothing after it still yields an empty folder, which is different from having no switch at
    // all.
    const Case cases[] = {
        {L"/D=\"C:\\My Apps\\Tool\" /SILENT", L"C:\\My Apps\\Tool"},
        {L"/SILENT /d=C:\\Apps\\Tool /NORESTART", L"C:\\Apps\\Tool"},
        {L"/SILENT /D=  C:\\Apps\\Tool  ", L"C:\\Apps\\Tool"},
        {L"/D=\"C:\\Unclosed Quote", L"C:\\Unclosed Quote"},
        {L"/D=", L""},
    };
    for (const Case& c : cases) {
        const auto folder = DefaultFolderSwitch(c.commandLine);
        ASSERT_TRUE(folder.has_value());
        EXPECT_EQ(*folder, c.folder);
    }
    EXPECT_FALSE(DefaultFolderSwitch(L"/SILENT").has_value());
}

TEST(CommandLine, HelpTextLines) {
    const std::wstring text = HelpText();
    // Lines in the help text are separated by CRLF, and the text ends without a final line break.
    EXPECT_NE(
        text.find(L"\r\n\r\nCommand-line switches:\r\n\r\n/PASSIVE - Perform passive install (just notice "
                  L"stating it's installing)\r\n"),
        std::wstring::npos);
    EXPECT_NE(text.find(L"\r\n/D=\"some path\" - For non-patch installs, specifies a different default "
                        L"installation folder\r\n"),
              std::wstring::npos);
    EXPECT_TRUE(text.ends_with(L"\r\n/DIAG - Create and show a diagnostic log"));
    // The text must have exactly 16 line feeds, so adding or removing a help line changes this
    // count.
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 16);
}

} // namespace
} // namespace zev
