// The pure decisions of upgrades and patches: the list of carried files, the completion of their paths,
// where an earlier installation is looked for, what is read from its uninstall file, and the record of
// installed patches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codepage.h"
#include "engine/patch_record_rules.h"
#include "engine/upgrade_file_list.h"
#include "system/earlier_version_rules.h"
#include "system/uninstall_file_reader.h"

namespace zev {
namespace {

using Lines = std::vector<std::wstring>;

// Every case must come back unchanged through FormatUpgradeListLine and ParseUpgradeListLine. The
// second case holds a percent sign, an ampersand and non-Latin letters with removedByOld set, and
// the third holds a network path with an empty source. The lines are also gathered into a list
// named App 2.0 for the whole-file round trip that follows.
TEST(UpgradeList, LinesRoundTripWithAnyCharacterInTheirPaths) {
    const UpgradeListLine cases[] = {
        {L"C:\\Temp\\ZEVUpgradeTemp\\1.dat", L"C:\\New\\settings.ini", L"C:\\Old\\settings.ini", false},
        {L"C:\\Temp\\ZEVUpgradeTemp\\2.dat", L"C:\\New\\100% & more\\ü ж 日本.cfg",
         L"C:\\Old\\100% & more\\ü ж 日本.cfg", true},
        {L"\\\\server\\share\\3.dat", L"D:\\x.ini", L"", false},
    };
    UpgradeList list{L"App 2.0", {}};
    for (const UpgradeListLine& line : cases) {
        const auto parsed = ParseUpgradeListLine(FormatUpgradeListLine(line));
        ASSERT_TRUE(parsed) << FormatUpgradeListLine(line);
        EXPECT_EQ(parsed->saved, line.saved);
        EXPECT_EQ(parsed->newPath, line.newPath);
        EXPECT_EQ(parsed->source, line.source);
        EXPECT_EQ(parsed->removedByOld, line.removedByOld);
        list.lines.push_back(line);
    }
    // Through the file's bytes, as it is written and read (UTF-8 after its mark when a name needs it).
    const UpgradeList back = ParseUpgradeList(TextFromFileBytes(TextFileBytes(UpgradeListText(list))));
    EXPECT_EQ(back.package, L"App 2.0");
    ASSERT_EQ(back.lines.size(), 3u);
    EXPECT_EQ(back.lines[1].newPath, cases[1].newPath);
    EXPECT_TRUE(back.lines[1].removedByOld);
}

// The first line, trimmed of blanks, becomes the package name. Blank lines, a line without <TO>
// and a line with nothing before <TO> are dropped. A line without <ORIGSOURCE> keeps an empty
// source, and <ORIGREM> still sets removedByOld when text follows it. Lines may end with CRLF or a
// bare LF, and the last line needs no ending.
TEST(UpgradeList, DamagedAndForeignLinesAreLeftOut) {
    const UpgradeList list =
        ParseUpgradeList(L"  Other App 1.0  \r\n"
                         L"\r\n"
                         L"no separator at all\r\n"
                         L"<TO>C:\\New\\a.ini<ORIGSOURCE>C:\\Old\\a.ini\r\n"
                         L"C:\\T\\1.dat<TO>C:\\New\\b.ini<ORIGREM>\n"
                         L"C:\\T\\2.dat<TO>C:\\New\\c.ini<ORIGSOURCE>C:\\Old\\c.ini<ORIGREM>junk");
    EXPECT_EQ(list.package, L"Other App 1.0");
    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_EQ(list.lines[0].saved, L"C:\\T\\1.dat");
    EXPECT_EQ(list.lines[0].newPath, L"C:\\New\\b.ini");
    EXPECT_EQ(list.lines[0].source, L"");
    EXPECT_TRUE(list.lines[0].removedByOld);
    EXPECT_EQ(list.lines[1].source, L"C:\\Old\\c.ini");
    EXPECT_TRUE(list.lines[1].removedByOld);
    // An empty text yields no lines.
    EXPECT_EQ(ParseUpgradeList(L"").lines.size(), 0u);
}

// A relative path, with or without a leading backslash, is joined onto C:\Old, and any <RECURSIVE>
// tag is kept. A drive path or a UNC path is returned unchanged.
TEST(UpgradePaths, CompletedWithTheFolder) {
    const struct {
        const wchar_t* path;
        const wchar_t* completed;
    } cases[] = {
        {L"settings.ini", L"C:\\Old\\settings.ini"},
        {L"data\\*.cfg<RECURSIVE>", L"C:\\Old\\data\\*.cfg<RECURSIVE>"},
        {L"\\sub\\a.ini", L"C:\\Old\\sub\\a.ini"},
        {L"D:\\Elsewhere\\a.ini", L"D:\\Elsewhere\\a.ini"},
        {L"\\\\server\\share\\a.ini", L"\\\\server\\share\\a.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompleteUpgradePath(c.path, L"C:\\Old"), c.completed) << c.path;
}

// A path containing * counts as a wildcard. WildcardUpgradePattern returns the last component and
// sets recursive from a trailing <RECURSIVE> tag in any case, stripping the tag. UpgradeFolderPart
// returns everything before the last backslash, without the tag, or an empty string for a bare
// name.
TEST(UpgradePaths, WildcardsAndFolderParts) {
    EXPECT_FALSE(IsWildcardUpgradePath(L"C:\\Old\\settings.ini"));
    EXPECT_TRUE(IsWildcardUpgradePath(L"C:\\Old\\*.cfg"));
    const UpgradePattern plain = WildcardUpgradePattern(L"C:\\Old\\*.cfg");
    EXPECT_EQ(plain.pattern, L"*.cfg");
    EXPECT_FALSE(plain.recursive);
    const UpgradePattern below = WildcardUpgradePattern(L"C:\\Old\\data\\*.cfg<recursive>");
    EXPECT_EQ(below.pattern, L"*.cfg");
    EXPECT_TRUE(below.recursive);
    EXPECT_EQ(UpgradeFolderPart(L"C:\\Old\\data\\*.cfg<RECURSIVE>"), L"C:\\Old\\data");
    EXPECT_EQ(UpgradeFolderPart(L"name.ini"), L"");
}

// A path inside the old folder's _WizardImages folder moves below the documents folder D:\Docs,
// keeping the rest of the path and its case. The folder match ignores case, as the upper-case
// second case shows, while other folders and other roots stay put.
TEST(UpgradePaths, WizardImagesOfTheOldFolderGoToTheProjects) {
    const struct {
        const wchar_t* path;
        const wchar_t* redirected;
    } cases[] = {
        {L"C:\\Old\\_WizardImages\\left.bmp", L"D:\\Docs\\ZEV Setup Projects\\_WizardImages\\left.bmp"},
        {L"C:\\OLD\\_WIZARDIMAGES", L"D:\\Docs\\ZEV Setup Projects\\_WIZARDIMAGES"},
        {L"C:\\Old\\images\\left.bmp", L"C:\\Old\\images\\left.bmp"},             // not the pictures
        {L"C:\\Other\\_WIZARDIMAGES\\a.bmp", L"C:\\Other\\_WIZARDIMAGES\\a.bmp"}, // not the old folder
    };
    for (const auto& c : cases)
        EXPECT_EQ(RedirectedWizardImagePath(c.path, L"C:\\Old", L"D:\\Docs"), c.redirected) << c.path;
}

// Scope 1 searches both roots, local machine first, whatever the flag. Scope 2 searches one root:
// the current user when the flag is false and the local machine when it is true.
// AlreadyInstalledRoots(2) looks only at the current user.
TEST(EarlierVersion, RootsByScope) {
    using R = RegistryRoot;
    EXPECT_EQ(EarlierVersionRoots(1, false), (std::vector<R>{R::LocalMachine, R::CurrentUser}));
    EXPECT_EQ(EarlierVersionRoots(1, true), (std::vector<R>{R::LocalMachine, R::CurrentUser}));
    EXPECT_EQ(EarlierVersionRoots(2, false), (std::vector<R>{R::CurrentUser}));
    EXPECT_EQ(EarlierVersionRoots(2, true), (std::vector<R>{R::LocalMachine}));
    EXPECT_EQ(AlreadyInstalledRoots(1), (std::vector<R>{R::LocalMachine, R::CurrentUser}));
    EXPECT_EQ(AlreadyInstalledRoots(2), (std::vector<R>{R::CurrentUser}));
}

// An earlier install counts only when both flags are true and the file is ZEVun.dat or a numbered
// form such as zevun3.dat, with case ignored. Another name such as uninstall.dat is refused.
TEST(EarlierVersion, OnlyOurOwnPresentUninstallFileCounts) {
    EXPECT_TRUE(IsUsableEarlierInstall(true, true, L"C:\\App\\ZEVun.dat"));
    EXPECT_TRUE(IsUsableEarlierInstall(true, true, L"C:\\App\\zevun3.dat"));
    EXPECT_FALSE(IsUsableEarlierInstall(true, true, L"C:\\App\\uninstall.dat"));
    EXPECT_FALSE(IsUsableEarlierInstall(false, true, L"C:\\App\\ZEVun.dat"));
    EXPECT_FALSE(IsUsableEarlierInstall(true, false, L"C:\\App\\ZEVun.dat"));
}

// The wait limit in seconds rises in steps with the size of the uninstall file. Each pair of cases
// brackets a boundary: for example, 5000 bytes still gives 50 seconds while 5001 gives 65, and
// 300000 gives 300.
TEST(EarlierVersion, UninstallerWaitGrowsWithTheUninstallFile) {
    const struct {
        unsigned long long bytes;
        int seconds;
    } cases[] = {{0, 50},       {5000, 50},    {5001, 65},    {10000, 65},  {10001, 90},
                 {15000, 90},   {15001, 120},  {69999, 120},  {70000, 140}, {99999, 140},
                 {100000, 160}, {150000, 200}, {299999, 200}, {300000, 300}};
    for (const auto& c : cases)
        EXPECT_EQ(OldUninstallerWaitLimit(c.bytes), c.seconds) << c.bytes;
}

// An earlier version's uninstall file. settings.ini has blanks around it and comp.dll carries
// tags. The REGISTRY section holds the program's own key, two deletions of the uninstall
// registration with differing case and view tags, a blank line and a value setting.
const Lines kOldFile = {
    L"<PROGRAMINFO>",
    L"NAME:App",
    L"REMPROGFOLDER:1",
    L"</PROGRAMINFO>",
    L"<UNINSTALLFILES>",
    L"  C:\\App\\settings.ini  ",
    L"C:\\App\\comp.dll<32BIT><NOREG>",
    L"--SETUPCREATEDFOLDERSFLAG--",
    L"C:\\App",
    L"</UNINSTALLFILES>",
    L"<REGISTRY>",
    L"DELETEKEY:[32BIT]HKEY_LOCAL_MACHINE\\Software\\App",
    L"DELETEKEY:[32BIT]HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\App 1.0",
    L"deletekey:hkey_current_user\\software\\microsoft\\windows\\currentversion\\uninstall\\App 1.0",
    L"",
    L"SETKEYVALUE:HKEY_CURRENT_USER\\Software\\App<VALUE>Uninstall<TO>x",
    L"</REGISTRY>",
    L"*****END OF UNINSTALL DEFINITION FILE FOR App 1.0*****",
};

TEST(OldUninstallFile, WhatAnUpgradeReadsFromIt) {
    // RemovesProgramFolder needs REMPROGFOLDER:1 inside PROGRAMINFO. A key after the closing tag
    // does not count, the list with 0 before 1 gives false, and an empty file gives false.
    EXPECT_TRUE(RemovesProgramFolder(kOldFile));
    EXPECT_FALSE(RemovesProgramFolder({L"<PROGRAMINFO>", L"REMPROGFOLDER:0", L"REMPROGFOLDER:1"}));
    EXPECT_FALSE(RemovesProgramFolder({L"</PROGRAMINFO>", L"REMPROGFOLDER:1"}));
    EXPECT_FALSE(RemovesProgramFolder({}));

    // ListsUninstallFile compares the trimmed lines of UNINSTALLFILES exactly. The blanks around
    // settings.ini do not matter but case does, a tagged line does not match its bare path, and
    // lines outside the section never match.
    EXPECT_TRUE(ListsUninstallFile(kOldFile, L"C:\\App\\settings.ini"));
    EXPECT_FALSE(ListsUninstallFile(kOldFile, L"C:\\APP\\settings.ini")) << "compared exactly";
    EXPECT_FALSE(ListsUninstallFile(kOldFile, L"C:\\App\\comp.dll"));
    EXPECT_FALSE(ListsUninstallFile(kOldFile, L"NAME:App")) << "outside the section";

    // The earlier version's own registration goes with its uninstaller, whatever view tag it carries.
    EXPECT_EQ(TakenOverRegistryLines(kOldFile),
              (Lines{L"DELETEKEY:[32BIT]HKEY_LOCAL_MACHINE\\Software\\App",
                     L"SETKEYVALUE:HKEY_CURRENT_USER\\Software\\App<VALUE>Uninstall<TO>x"}));
}

// The command becomes the first line of an existing RUNPROGRAMS section. Without one, a new
// section, its closing tag and a blank line go before the end line, which is why kOldFile grows by
// exactly four lines.
TEST(OldUninstallFile, PatchCommandJoinsOrMakesTheRunProgramsSection) {
    const std::wstring command = L"\"C:\\App\\Uninstall-App.exe\" \"C:\\App\\ZEVun1.dat\" /AUTO";
    const Lines withSection = {L"<UNINSTALLFILES>",
                               L"</UNINSTALLFILES>",
                               L"<RUNPROGRAMS>",
                               L"cleanup.exe",
                               L"</RUNPROGRAMS>",
                               L"",
                               L"*****END OF UNINSTALL DEFINITION FILE FOR App*****",
                               L""};
    EXPECT_EQ(WithPatchUninstallCommand(withSection, command),
              (Lines{L"<UNINSTALLFILES>", L"</UNINSTALLFILES>", L"<RUNPROGRAMS>", command, L"cleanup.exe",
                     L"</RUNPROGRAMS>", L"", L"*****END OF UNINSTALL DEFINITION FILE FOR App*****", L""}));
    EXPECT_EQ(WithPatchUninstallCommand(kOldFile, command).size(), kOldFile.size() + 4);
    const Lines added = WithPatchUninstallCommand(kOldFile, command);
    EXPECT_EQ((Lines{added.end() - 5, added.end()}),
              (Lines{L"<RUNPROGRAMS>", command, L"</RUNPROGRAMS>", L"", kOldFile.back()}));
    // Only a line that is the section's start opens it, as for the uninstaller.
    const Lines notASection = {L"<REGISTRY>", L"SETKEYVALUE:HKEY_CURRENT_USER\\X<RUNPROGRAMS>",
                               L"</REGISTRY>", L"*****END OF UNINSTALL DEFINITION FILE FOR App*****"};
    // The tag inside the SETKEYVALUE line opens nothing, so a new section is added and
    // RunProgramLines finds only the command.
    EXPECT_EQ(RunProgramLines(WithPatchUninstallCommand(notASection, command)), Lines{command});
    // A file cut short has no place to take the command: it is not rewritten.
    EXPECT_TRUE(WithPatchUninstallCommand({L"<PROGRAMINFO>", L"NAME:App"}, command).empty());
    // The result read back names the patch's uninstall file for a later upgrade.
    const Lines again = WithPatchUninstallCommand(kOldFile, command);
    EXPECT_EQ(FurtherUninstallFile(RunProgramLines(again).at(0)), L"C:\\App\\ZEVun1.dat");
}

// PatchRecordLine joins the name and the version with a separator. ListsPatch compares only the
// part before that separator, trimmed and with case ignored, so "Fix One 1.1" as a whole and a
// line without the separator never match. PatchNames splits on commas, trims each piece and drops
// the empty ones.
TEST(PatchRecords, NamesAreMatchedBeforeTheSeparator) {
    const Lines file = {PatchRecordLine(L"Fix One", L" 1.1"), L"no separator Fix Two",
                        PatchRecordLine(L"  fix three ", L""), L""};
    EXPECT_EQ(file[0], L"Fix One/*\\ 1.1");
    EXPECT_TRUE(ListsPatch(file, L"FIX ONE"));
    EXPECT_TRUE(ListsPatch(file, L"Fix Three"));
    EXPECT_FALSE(ListsPatch(file, L"Fix Two"));
    EXPECT_FALSE(ListsPatch(file, L"Fix One 1.1"));
    EXPECT_FALSE(ListsPatch({}, L"Fix One"));
    EXPECT_EQ(PatchNames(L" A , ,B,"), (Lines{L"A", L"B"}));
    EXPECT_TRUE(PatchNames(L"").empty());
}

} // namespace
} // namespace zev
