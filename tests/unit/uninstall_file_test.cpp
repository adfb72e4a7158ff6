/*
 * Tests writing and reading the uninstall definition file. UninstallFileText writes content
 * through UninstallFileBytes with a piece size of 16, gathers the pieces and decodes them to text,
 * and LinesOf splits that text into CR LF lines. The tests compare the whole file for a small
 * package, check the optional lines and the numbered file names, and read the written file back
 * with the uninstaller's parser. They also cover the helpers that pick values out of raw lines.
 */
#include <gtest/gtest.h>

#include "core/codepage.h"
#include "core/text.h"
#include "shared/expected_texts.h"
#include "system/uninstall_file_reader.h"
#include "system/uninstall_file_text.h"
#include "uninstall_definition.h"

namespace zev {
namespace {

// The file as it is written, in small pieces so that a line may straddle two, read back as text.
std::wstring UninstallFileText(const UninstallFileContent& content) {
    std::string bytes;
    // The sink appends each piece and returns true, and the writer must report success.
    const bool written = UninstallFileBytes(content, 16, [&bytes](std::string_view piece) {
        bytes += piece;
        return true;
    });
    EXPECT_TRUE(written);
    return TextFromFileBytes(bytes);
}

// The text must end with a line break, so Split leaves an empty last element, which is dropped.
// Each remaining line must end in CR, which is removed.
std::vector<std::wstring> LinesOf(const std::wstring& text) {
    std::vector<std::wstring> lines = Split(text, L'\n');
    EXPECT_TRUE(lines.back().empty()) << "the last line ends with CR LF";
    lines.pop_back();
    for (std::wstring& line : lines) {
        EXPECT_TRUE(EndsWith(line, L"\r"));
        line.pop_back();
    }
    return lines;
}

// BannerLine pads with blanks and closes with a star, giving at least 64 characters. "*For " plus
// 57 x is 62, plus a blank and the star is 64. With 58 x the text is 63, so only the star fits.
// With 59 x the text is 64 and the line grows to 66 with " *".
TEST(UninstallFileText, BannerPadding) {
    const struct {
        std::size_t nameAndVersion;
        std::size_t length;
        std::wstring_view end;
    } cases[] = {
        {1, 64, L" *"},   {57, 64, L" *"},
        {58, 64, L"x*"}, // "*For " and 58 characters fill the line up to its star
        {59, 66, L"x *"}, {63, 70, L"x *"},
    };
    for (const auto& c : cases) {
        const std::wstring line = BannerLine(L"*For " + std::wstring(c.nameAndVersion, L'x'));
        EXPECT_EQ(line.size(), c.length) << c.nameAndVersion;
        EXPECT_TRUE(EndsWith(line, c.end)) << c.nameAndVersion;
    }
    EXPECT_EQ(BannerLine(L"*UNINSTALL DEFINITION FILE"), expected::kUninstallFileTitle);
}

// The content sees the install's lists in place: they outlive it.
const PathList kSmallInstalledFiles = {L"C:\\Apps\\Tiny\\a.exe", L"C:\\Apps\\Tiny\\sub\\b.txt"};
const std::vector<std::wstring> kSmallCreatedFolders = {L"C:\\Apps\\Tiny\\sub", L"C:\\Apps\\Tiny\\sub\\deep",
                                                        L"C:\\Links"};

// The version and the user carry outer blanks that the written file drops: "VERSION:1.0",
// "INSTALLED_UNDER_USER:VM\\root". The banner joins name and version as "Tiny 1.0".
UninstallFileContent SmallContent() {
    UninstallFileContent c;
    c.name = L"Tiny";
    c.version = L" 1.0";
    c.uninstallerName = L"Uninstall-Tiny.exe";
    c.uninstallerPath = L"C:\\Apps\\Tiny\\Uninstall-Tiny.exe";
    c.packageType = L"Application";
    c.removeProgramFolder = true;
    c.adminRequired = true;
    c.usedInstallMode = 100;
    c.installedUnderUser = L" VM\\root ";
    c.loggedOnUser = L"VM\\root";
    c.language = 100;
    c.uninstallShellRefresh = 0;
    c.installedFiles = &kSmallInstalledFiles;
    c.listUninstaller = true;
    c.uninstallFileList = {L"C:\\Apps\\Tiny\\data.log", L"C:\\Links\\Tiny.lnk"};
    c.createdFolders = kSmallCreatedFolders;
    c.registry = {L"DELETEVALUE:[32BIT]HKEY_CURRENT_USER\\Software\\Tiny<VALUE>Path"};
    c.programFolderParents = {L"C:\\Apps"};
    return c;
}

// In <UNINSTALLFILES>, installed files come in reverse order, then the uninstaller
// (listUninstaller is set), then the listed files in given order. After the flag, created folders
// also come in reverse order.
TEST(UninstallFileText, SmallPackage) {
    const std::vector<std::wstring> expected = {
        expected::kUninstallFileStars,
        expected::kUninstallFileTitle,
        L"*For Tiny 1.0                                                  *",
        expected::kUninstallFileStars,
        L"",
        expected::UninstallerFileNameLine(L"Uninstall-Tiny.exe"),
        expected::UninstallerFullPathLine(L"C:\\Apps\\Tiny\\Uninstall-Tiny.exe"),
        L"",
        L"<PROGRAMINFO>",
        L"NAME:Tiny",
        L"VERSION:1.0",
        L"TYPE:Application",
        L"MANUALUNINSTALLSUPPORT:YES",
        L"REMPROGFOLDER:1",
        L"ADMINREQ:1",
        L"USEDINSTALLMODE:100",
        L"INSTALLED_UNDER_USER:VM\\root",
        L"LOGGEDON_USER_ACCOUNT:VM\\root",
        L"64BITMODE:0",
        L"</PROGRAMINFO>",
        L"",
        L"<MISCELLANEOUS>",
        L"LANGUAGE:100",
        L"REQUIRESELEVATEDADMIN:0",
        L"UNINSTALLSHELLREFRESH:0",
        L"</MISCELLANEOUS>",
        L"",
        L"<UNINSTALLFILES>",
        L"C:\\Apps\\Tiny\\sub\\b.txt",
        L"C:\\Apps\\Tiny\\a.exe",
        L"C:\\Apps\\Tiny\\Uninstall-Tiny.exe",
        L"C:\\Apps\\Tiny\\data.log",
        L"C:\\Links\\Tiny.lnk",
        expected::kCreatedFoldersFlag,
        L"C:\\Links",
        L"C:\\Apps\\Tiny\\sub\\deep",
        L"C:\\Apps\\Tiny\\sub",
        L"</UNINSTALLFILES>",
        L"",
        L"<REGISTRY>",
        L"DELETEVALUE:[32BIT]HKEY_CURRENT_USER\\Software\\Tiny<VALUE>Path",
        L"</REGISTRY>",
        L"",
        L"<REMOVEPROGRAMFOLDERS>",
        L"C:\\Apps",
        L"</REMOVEPROGRAMFOLDERS>",
        L"",
        expected::UninstallFileEnd(L"Tiny 1.0"),
    };
    EXPECT_EQ(LinesOf(UninstallFileText(SmallContent())), expected);
}

// Unset fields give REMPROGFOLDER:0, ADMINREQ:0 and LANGUAGE:0. Each optional miscellaneous field
// that is set adds one line in a fixed order, and the raw records follow them.
TEST(UninstallFileText, OptionalLines) {
    UninstallFileContent c;
    c.name = L"Bare";
    c.packageType = L"Application";
    c.mode64 = 2;
    c.uninstDiag = L"1";
    c.overwriteFolderNumber = 3;
    c.systemBackupFolderNumber = 2;
    c.autoKeepExtraFiles = true;
    c.mainProgram = L"C:\\Bare\\bare.exe";
    c.requiresElevatedAdmin = true;
    c.uninstallShellRefresh = 2;
    c.noVirtualStoreProcess = true;
    c.openUrlUninstall = L"http://example.com/bye";
    c.miscellaneousRecords = {L"MODIFYRIGHTS:Users<TYPE>REMOVE<RIGHT>SeServiceLogonRight"};
    c.runPrograms = {L"C:\\tool.exe /clean"};
    const std::wstring text = UninstallFileText(c);
    const std::vector<std::wstring> lines = LinesOf(text);
    const auto has = [&lines](std::wstring_view line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // Without uninstall support: no uninstaller lines and "NO".
    EXPECT_FALSE(ContainsNoCase(text, L"CORRESPONDING_UNINSTALLER"));
    EXPECT_TRUE(has(L"MANUALUNINSTALLSUPPORT:NO"));
    EXPECT_TRUE(has(L"REMPROGFOLDER:0"));
    EXPECT_TRUE(has(L"ADMINREQ:0"));
    EXPECT_TRUE(has(L"64BITMODE:2"));
    const std::vector<std::wstring> misc = {L"<MISCELLANEOUS>",
                                            L"LANGUAGE:0",
                                            L"UNINSTDIAG:1",
                                            L"OVFOLDERNUM:3",
                                            L"SFBFOLDERNUM:2",
                                            L"AUTOKEEPEXTRAFILES:1",
                                            L"MAINPROG:C:\\Bare\\bare.exe",
                                            L"REQUIRESELEVATEDADMIN:1",
                                            L"UNINSTALLSHELLREFRESH:2",
                                            L"NOVIRTUALSTOREPROCESS:1",
                                            L"OPENURLUNINSTALL:http://example.com/bye",
                                            L"MODIFYRIGHTS:Users<TYPE>REMOVE<RIGHT>SeServiceLogonRight",
                                            L"</MISCELLANEOUS>"};
    const auto start = std::find(lines.begin(), lines.end(), L"<MISCELLANEOUS>");
    ASSERT_NE(start, lines.end());
    // The block from <MISCELLANEOUS> is compared line by line for misc.size() lines, so both the
    // order and the absence of extra lines matter.
    EXPECT_EQ(std::vector<std::wstring>(start, start + static_cast<long>(misc.size())), misc);
    // No created folders: no marker; empty sections are left out, <REGISTRY> always stays.
    EXPECT_FALSE(has(expected::kCreatedFoldersFlag));
    EXPECT_FALSE(has(L"<REMOVEPROGRAMFOLDERS>"));
    EXPECT_TRUE(has(L"<REGISTRY>"));
    // <RUNPROGRAMS> appears because runPrograms is not empty.
    EXPECT_TRUE(has(L"<RUNPROGRAMS>"));
    EXPECT_EQ(lines.back(), expected::UninstallFileEnd(L"Bare"));
}

// Number 0 adds no suffix; any other number is appended in decimal.
TEST(UninstallFileText, Names) {
    EXPECT_EQ(UninstallFileName(0), L"ZEVun.dat");
    EXPECT_EQ(UninstallFileName(1), L"ZEVun1.dat");
    EXPECT_EQ(UninstallFileName(12), L"ZEVun12.dat");
}

// The uninstaller's reader takes what the writer writes.
TEST(UninstallFileReader, UninstallerReadsWhatTheWriterWrites) {
    UninstallFileContent c = SmallContent();
    c.runPrograms = {L"C:\\x.exe"};
    // Blank records and a task block ending in /TASKSCHEDULERITEM are written as given. The reader
    // still finds exactly one task, of kind UNINSTALLRUN.
    c.miscellaneousRecords = {L"MODIFYRIGHTS:Users<TYPE>REMOVE<RIGHT>SeBatchLogonRight",
                              L"",
                              L"TASKSCHEDULERITEM:UNINSTALLRUN",
                              L"",
                              L"NAME:T",
                              L"/TASKSCHEDULERITEM"};
    std::vector<std::wstring> lines = LinesOf(UninstallFileText(c));
    const auto read = uninstall::ParseUninstallDefinition(lines);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->uninstallerFileName, L"Uninstall-Tiny.exe");
    EXPECT_EQ(read->uninstallerPath, L"C:\\Apps\\Tiny\\Uninstall-Tiny.exe");
    EXPECT_EQ(read->Value(L"NAME"), L"Tiny");
    EXPECT_EQ(read->Value(L"USEDINSTALLMODE"), L"100");
    EXPECT_EQ(read->Value(L"LANGUAGE"), L"100");
    EXPECT_TRUE(read->Flag(L"REMPROGFOLDER"));
    EXPECT_EQ(read->Values(L"MODIFYRIGHTS"),
              std::vector<std::wstring>{L"Users<TYPE>REMOVE<RIGHT>SeBatchLogonRight"});
    ASSERT_EQ(read->tasks.size(), 1u);
    EXPECT_EQ(read->tasks[0].kind, L"UNINSTALLRUN");
    // Five files: two installed, the uninstaller and two listed. Created folders are only those
    // after the flag.
    EXPECT_EQ(read->files.size(), 5u);
    EXPECT_EQ(read->files.front(), L"C:\\Apps\\Tiny\\sub\\b.txt");
    EXPECT_EQ(read->createdFolders, (std::vector<std::wstring>{L"C:\\Links", L"C:\\Apps\\Tiny\\sub\\deep",
                                                               L"C:\\Apps\\Tiny\\sub"}));
    EXPECT_EQ(read->registry, c.registry);
    EXPECT_EQ(read->runPrograms, c.runPrograms);
    EXPECT_EQ(read->removeProgramFolders, c.programFolderParents);

    // Without its end line, the file says nothing.
    lines.pop_back();
    EXPECT_FALSE(uninstall::ParseUninstallDefinition(lines));
}

// These helpers scan raw lines regardless of sections, and they match keys in any case. The
// OVFOLDERNUM line after the last section is found as well.
TEST(UninstallFileReader, UpgradeHelpers) {
    const std::vector<std::wstring> lines = {
        L"<MISCELLANEOUS>",
        L"ovfoldernum:2",
        L"</MISCELLANEOUS>",
        L"<UNINSTALLFILES>",
        L"C:\\A\\a.exe",
        expected::kCreatedFoldersFlag,
        L"C:\\A\\B",
        L"C:\\A",
        L"</UNINSTALLFILES>",
        L"<RUNPROGRAMS>",
        L"C:\\A\\Uninstall-A.exe C:\\A\\ZEVun1.dat /AUTO",
        L"</RUNPROGRAMS>",
        L"OVFOLDERNUM:5",
    };
    EXPECT_EQ(OverwriteFolderNumbers(lines), (std::vector<std::wstring>{L"2", L"5"}));
    EXPECT_EQ(CreatedFoldersOf(lines), (std::vector<std::wstring>{L"C:\\A\\B", L"C:\\A"}));
    EXPECT_EQ(RunProgramLines(lines),
              (std::vector<std::wstring>{L"C:\\A\\Uninstall-A.exe C:\\A\\ZEVun1.dat /AUTO"}));

    const struct {
        const wchar_t* line;
        const wchar_t* file;
    } cases[] = {
        {L"C:\\A\\Uninstall-A.exe C:\\A\\ZEVun1.dat /AUTO", L"C:\\A\\ZEVun1.dat"},
        {L"\"C:\\My App\\Uninstall-A.exe\" \"C:\\My App\\zevun.DAT\" /AUTO", L"C:\\My App\\zevun.DAT"},
        {L"C:\\A\\tool.exe C:\\A\\other.dat", L""},
        {L"C:\\A\\Uninstall-A.exe C:\\A\\ZEVun12345.dat", L""},
        {L"C:\\A\\ZEVun.dat C:\\A\\x.exe", L""},
    };
    // A further file is returned only when the second word is a ZEVun file, quoted or not and in
    // any case. Another name, ZEVun12345, or a ZEVun file in first place gives an empty result.
    for (const auto& c : cases)
        EXPECT_EQ(FurtherUninstallFile(c.line), c.file) << c.line;
}

} // namespace
} // namespace zev
