/*
 * Checks the engine's rules against fixed tables: version comparison, parsing of the install
 * section, insertion of the program folder, registration and progress choices, file-name matching,
 * backup naming and the texts of the install log. Most tests loop over a local array of cases and
 * compare every field of each result, so one table row maps to one expected outcome. Lookups such
 * as whether a backup name is taken come in as a callable, so these tests need no real files.
 */
#include <gtest/gtest.h>

#include "definition/install_entries.h"
#include "definition/setting_value.h"
#include "engine/copy_rules.h"
#include "engine/program_folder.h"
#include "core/version_compare.h"
#include "log/log_text.h"

namespace zev {
namespace {

using Lines = std::vector<std::wstring>;

TEST(VersionCompare, PartsArePaddedAndComparedExactly) {
    struct Case {
        const wchar_t* first;
        const wchar_t* second;
        VersionOrder order;
        const wchar_t* firstNumber;
        const wchar_t* secondNumber;
    };
    const Case cases[] = {
        {L"1.10", L"1.9", kVersionNewer, L"110", L"109"},
        {L"1.2", L"1.2.0.0", kVersionEqual, L"1200", L"1200"},
        {L"1.2", L"1.2.0.1", kVersionOlder, L"1200", L"1201"},
        {L"5", L"5.0", kVersionEqual, L"50", L"50"},
        {L"2.0.0.0", L"10.0.0.0", kVersionOlder, L"2000", L"10000"},
        // Late digits of long versions still count (a double would call these equal).
        {L"65535.65535.65535.65534", L"65535.65535.65535.65535", kVersionOlder, L"65535655356553565534",
         L"65535655356553565535"},
        {L"0.0.0.0", L"0.0.0.0", kVersionEqual, L"0", L"0"},
        {L"1.2.3.4.5", L"1.2.3.5", kVersionEqual, L"1235", L"1235"},
    };
    for (const Case& c : cases) {
        const VersionComparison result = CompareVersions(c.first, c.second);
        // The first version's length is streamed so that a failure shows which case it came from.
        EXPECT_EQ(result.order, c.order) << std::wstring(c.first).size();
        EXPECT_EQ(result.firstNumber, c.firstNumber);
        EXPECT_EQ(result.secondNumber, c.secondNumber);
    }
}

// A line is split at <TO>, with or without blanks around it, and the source is joined to the
// package folder without doubling a leading backslash. When the target names only a folder, the
// source's file name or pattern is added to it. <NOREG> gives registration mode 1 and <REG64>
// gives mode 3, and both are removed from the target. <RECURSIVE> stays on the source but not on
// the completed target, and tokens such as <PROGRAMFOLDER> are left unresolved.
TEST(InstallEntries, TargetsAreCompletedAndTagged) {
    struct Case {
        const wchar_t* line;
        const wchar_t* source;
        const wchar_t* target;
        int registrationMode;
    };
    const Case cases[] = {
        {L"app.exe <TO> <PROGRAMFOLDER>", L"C:\\Pkg\\app.exe", L"<PROGRAMFOLDER>\\app.exe", 0},
        {L"app.exe<TO><PROGRAMFOLDER>\\bin\\tool.exe", L"C:\\Pkg\\app.exe", L"<PROGRAMFOLDER>\\bin\\tool.exe", 0},
        {L"*.dll<TO><PROGRAMFOLDER>\\bin", L"C:\\Pkg\\*.dll", L"<PROGRAMFOLDER>\\bin\\*.dll", 0},
        {L"a.ocx<TO><PROGRAMFOLDER><NOREG>", L"C:\\Pkg\\a.ocx", L"<PROGRAMFOLDER>\\a.ocx", 1},
        {L"b.dll<TO><PROGRAMFOLDER>\\b.dll<REG64>", L"C:\\Pkg\\b.dll", L"<PROGRAMFOLDER>\\b.dll", 3},
        {L"\\sub\\*.txt<RECURSIVE><TO><PROGRAMFOLDER>\\docs", L"C:\\Pkg\\sub\\*.txt<RECURSIVE>",
         L"<PROGRAMFOLDER>\\docs\\*.txt", 0},
    };
    for (const Case& c : cases) {
        // With an empty second argument, each single line yields exactly one entry, the line's
        // own.
        const InstallEntriesResult result = ParseInstallEntries(Lines{c.line}, L"", L"C:\\Pkg", L"C:\\WINDOWS\\SYSTEM32");
        ASSERT_EQ(result.definitionError, 0);
        ASSERT_EQ(result.entries.size(), 1u);
        EXPECT_EQ(result.entries[0].source, c.source);
        EXPECT_EQ(result.entries[0].target, c.target);
        EXPECT_EQ(result.entries[0].registrationMode, c.registrationMode);
    }
}

// ERRORGENERATE and OVERWRITE lines set modes for every later entry until they are changed. Line a
// comes before both and keeps errorMode 1 and overwriteMode 0, b takes 0 and 1, and c takes the
// new errorMode 1 while overwriteMode stays 1. Naming an uninstaller puts an entry with an empty
// source first, so four entries from four <TO> lines plus that one mean the updater line yields
// none.
TEST(InstallEntries, ErrorAndOverwriteModesFollowTheirLines) {
    const InstallEntriesResult result = ParseInstallEntries(
        Lines{L"a<TO><PROGRAMFOLDER>", L"ERRORGENERATE:0", L"OVERWRITE:1", L"b<TO><PROGRAMFOLDER>", L"ERRORGENERATE:1",
         L"c<TO><PROGRAMFOLDER>", L"ZEVInternetUpdater.exe<TO><PROGRAMFOLDER>"},
        L"Uninstall-App.exe", L"C:\\Pkg", L"C:\\WINDOWS\\SYSTEM32");
    ASSERT_EQ(result.entries.size(), 4u);
    // The index is 1 even though the empty entry sits at position 0 of the vector.
    EXPECT_EQ(result.uninstallerEntryIndex, 1);
    EXPECT_TRUE(result.entries[0].source.empty());
    EXPECT_EQ(result.entries[1].errorMode, 1);
    EXPECT_EQ(result.entries[1].overwriteMode, 0);
    EXPECT_EQ(result.entries[2].errorMode, 0);
    EXPECT_EQ(result.entries[2].overwriteMode, 1);
    EXPECT_EQ(result.entries[3].errorMode, 1);
    EXPECT_EQ(result.entries[3].overwriteMode, 1);
}

// A wildcard source aimed at the system folder is refused with 251. This holds whether the target
// is the 32-bit system token or the system folder's own path written in another case. A line with
// no <TO> is refused with 255.
TEST(InstallEntries, RefusalsOfTheSection) {
    EXPECT_EQ(ParseInstallEntries(Lines{L"*.dll<TO><SYSTEMFOLDER32BIT>"}, L"", L"C:\\Pkg", L"C:\\W\\S").definitionError,
              251);
    EXPECT_EQ(ParseInstallEntries(Lines{L"*.dll<TO>c:\\w\\s"}, L"", L"C:\\Pkg", L"C:\\W\\S").definitionError, 251);
    EXPECT_EQ(ParseInstallEntries(Lines{L"just a line"}, L"Uninstall-A.exe", L"C:\\Pkg", L"C:\\W\\S").definitionError, 255);
}

// <programfolder> is replaced, in any case, in install targets, uninstall files, run commands and
// OPENPROGRAM. <SYSTEMFOLDER64BIT> takes the system folder passed in and gains a <64BIT> tag at
// the end of the line.
TEST(ProgramFolder, TokenGoesIntoEveryList) {
    Settings settings;
    settings.InstallEntries.push_back({L"C:\\Pkg\\a", L"<programfolder>\\a", 1, 0, 0});
    settings.UninstallFiles.push_back(L"<PROGRAMFOLDER>\\x.dat");
    settings.UninstallFiles.push_back(L"<SYSTEMFOLDER64BIT>\\y.dll");
    settings.RunProgramEntries.push_back({L"<PROGRAMFOLDER>\\run.exe", true});
    settings.OPENPROGRAM = L"<PROGRAMFOLDER>\\app.exe";
    InsertProgramFolder(settings, L"C:\\Apps\\Tool", L"C:\\WINDOWS\\system32");
    EXPECT_EQ(settings.InstallEntries[0].target, L"C:\\Apps\\Tool\\a");
    EXPECT_EQ(settings.UninstallFiles[0], L"C:\\Apps\\Tool\\x.dat");
    EXPECT_EQ(settings.UninstallFiles[1], L"C:\\WINDOWS\\system32\\y.dll<64BIT>");
    EXPECT_EQ(settings.RunProgramEntries[0].command, L"C:\\Apps\\Tool\\run.exe");
    EXPECT_EQ(settings.OPENPROGRAM, L"C:\\Apps\\Tool\\app.exe");
}

// Mode 0 registers only outside the program folder, modes 1 and 4 never, mode 2 always and mode 3
// only inside it. A second argument of 1 turns registration off in every mode. System files are
// registered for mode 0, but not for mode 4 or for a second argument of 1.
TEST(CopyRules, RegistrationChoiceTable) {
    // REGISTRATIONMODE x (in program folder, outside)
    const bool expected[5][2] = {{false, true}, {false, false}, {true, true}, {true, false}, {false, false}};
    for (int mode = 0; mode < 5; ++mode) {
        EXPECT_EQ(ShouldRegisterComponent(mode, 0, true), expected[mode][0]) << mode;
        EXPECT_EQ(ShouldRegisterComponent(mode, 0, false), expected[mode][1]) << mode;
        EXPECT_FALSE(ShouldRegisterComponent(mode, 1, false)) << mode;
    }
    EXPECT_TRUE(ShouldRegisterSystemFile(0, 0));
    EXPECT_FALSE(ShouldRegisterSystemFile(4, 0));
    EXPECT_FALSE(ShouldRegisterSystemFile(0, 1));
}

// Small counts get one mark per item, while larger counts are spread over eleven marks: 22 items
// give every second one, 1 to 21, and 100 items also give eleven. Zero items give no marks.
TEST(CopyRules, ProgressMarks) {
    EXPECT_EQ(ProgressMarks(3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ProgressMarks(22), (std::vector<int>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21}));
    EXPECT_EQ(ProgressMarks(100).size(), 11u);
    EXPECT_TRUE(ProgressMarks(0).empty());
}

// The parts of the pattern between asterisks are looked for in order anywhere in the name,
// ignoring case. So lib*.dll matches mylib2.dll but not x.dll.lib, where lib only comes after
// .dll. *.* matches even a name with no dot.
TEST(CopyRules, SearchPatternsMatchByContainment) {
    EXPECT_TRUE(MatchesSearchPattern(L"x.dll", L"*.dll"));
    EXPECT_TRUE(MatchesSearchPattern(L"x.dll.bak", L"*.dll"));
    EXPECT_TRUE(MatchesSearchPattern(L"a.DLLx", L"*.dll"));
    EXPECT_TRUE(MatchesSearchPattern(L"mylib2.dll", L"lib*.dll"));
    EXPECT_FALSE(MatchesSearchPattern(L"x.dll.lib", L"lib*.dll"));
    EXPECT_TRUE(MatchesSearchPattern(L"anything", L"*.*"));
}

// Unlike the search pattern, the whole name must match here, and case is ignored. ? stands for
// exactly one character, and a pattern ending in .* also matches a name with no extension, as data
// and noextension show.
TEST(CopyRules, WildcardsMatchAsTheSystemDoes) {
    EXPECT_TRUE(MatchesWildcard(L"Readme.TXT", L"*.txt"));
    EXPECT_FALSE(MatchesWildcard(L"readme.txt.bak", L"*.txt"));
    EXPECT_TRUE(MatchesWildcard(L"noextension", L"*.*"));
    EXPECT_TRUE(MatchesWildcard(L"a1.log", L"a?.log"));
    EXPECT_FALSE(MatchesWildcard(L"a12.log", L"a?.log"));
    EXPECT_TRUE(MatchesWildcard(L"data", L"data.*"));
}

// The name is kept when it is free. Otherwise the first free number is appended, so x.dll, with
// x.dll1 also taken, becomes x.dll2.
TEST(CopyRules, BackupNamesTakeTheFirstFreeNumber) {
    const std::vector<std::wstring> taken = {L"x.dll", L"x.dll1"};
    auto isTaken = [&](const std::wstring& name) { return std::find(taken.begin(), taken.end(), name) != taken.end(); };
    EXPECT_EQ(BackupName(L"y.dll", isTaken), L"y.dll");
    EXPECT_EQ(BackupName(L"x.dll", isTaken), L"x.dll2");
}

// Blanks, dots and parentheses are left out of the log file name, and cleaning strips |, tab and
// :. With the last flag set, a time of 12:00:00 AM is dropped from the timestamp, leaving only the
// date.
TEST(LogText, FileNameAndTimestamps) {
    EXPECT_EQ(InstallLogFileName(L"My App 2.0 (beta)"), L"Install Log-MyApp20beta.txt");
    EXPECT_EQ(CleanProgramName(L"a|b\tc:d"), L"abcd");
    EXPECT_EQ(JoinLogTimestamp(L"12/12/2026", L"3:54:24 AM", false), L"12/12/2026 3:54:24 AM");
    EXPECT_EQ(JoinLogTimestamp(L"12/12/2026", L"12:00:00 AM", true), L"12/12/2026");
}

// Sizes below 1024 bytes stay in B, and larger ones are divided down to the largest unit and cut,
// not rounded, to at most two decimals. So 4294967295 bytes, just under 4G, reads 3.99G. Snapping
// lifts a memory text just under a power of two, such as 511M, 1023M or 3.99G, up to it, and
// leaves 300M alone.
TEST(LogText, SizeTexts) {
    EXPECT_EQ(SizeText(0), L"0B");
    EXPECT_EQ(SizeText(1023), L"1023B");
    EXPECT_EQ(SizeText(1024), L"1K");
    EXPECT_EQ(SizeText(5ull * 1024 * 1024 + 1), L"5M");
    EXPECT_EQ(SizeText(1610612736ull), L"1.5G");
    EXPECT_EQ(SizeText(4294967295ull), L"3.99G");
    EXPECT_EQ(SnapMemoryText(L"1023M"), L"1G");
    EXPECT_EQ(SnapMemoryText(L"3.99G"), L"4G");
    EXPECT_EQ(SnapMemoryText(L"511M"), L"512M");
    EXPECT_EQ(SnapMemoryText(L"300M"), L"300M");
}

// Candidates run in this order: the package folder without its trailing backslash, then C:\App,
// then the temporary folder, then Windows. A package folder inside the temporary folder is
// replaced by the temporary folder itself, and the repeat in the list is kept.
TEST(LogText, LogFolderOrder) {
    EXPECT_EQ(LogFolderCandidates(L"D:\\Pkg\\", L"C:\\Temp", L"C:\\App", L"C:\\Windows"),
              (std::vector<std::wstring>{L"D:\\Pkg", L"C:\\App", L"C:\\Temp", L"C:\\Windows"}));
    EXPECT_EQ(LogFolderCandidates(L"C:\\Temp\\pkg", L"C:\\Temp", L"C:\\App", L"C:\\Windows"),
              (std::vector<std::wstring>{L"C:\\Temp", L"C:\\App", L"C:\\Temp", L"C:\\Windows"}));
}

} // namespace
} // namespace zev
