// Files in use: which running processes hold the install's paths, and the texts a replacement at
// restart leaves behind.
#include <gtest/gtest.h>

#include "engine/restart_replacement_rules.h"
#include "engine/running_process_rules.h"

namespace zev {
namespace {

using Lines = std::vector<std::wstring>;

// Keeps the ids in their order, so the comparisons also check the order of the matches.
std::vector<unsigned long> Ids(const std::vector<RunningProcess>& processes) {
    std::vector<unsigned long> ids;
    for (const RunningProcess& p : processes)
        ids.push_back(p.id);
    return ids;
}

// The paths are chosen as traps: a sibling folder Foo2, a file Foobar.exe beside the folder,
// differing case, a bare name, and a padded, upper-case setup name.
const std::vector<RunningProcess> kRunning = {
    {L"C:\\Windows\\explorer.exe", 10},
    {L"C:\\Apps\\Foo\\foo.exe", 11},
    {L"c:\\apps\\foo\\BIN\\tool.exe", 12},
    {L"C:\\Apps\\Foo2\\foo2.exe", 13},
    {L"C:\\Apps\\Foobar.exe", 14},
    {L"viewer.exe", 15},
    {L"  SETUP.EXE ", 16},
    {L"C:\\Apps\\Foo\\setup.exe", 17},
};

// InFolder matches a path under the folder, ignoring case and any trailing backslash on the
// folder, and an empty folder matches nothing. Ids listed in spared are left out even when they
// match. Exact needs the whole path to match in any case, so a folder path matches no process.
TEST(MatchRunningProcesses, FolderIsMatchedAsAFolderAndFilesExactly) {
    const struct {
        const wchar_t* name;
        const wchar_t* path;
        ProcessMatch mode;
        bool bareNames;
        std::vector<unsigned long> spared;
        std::vector<unsigned long> expected;
    } cases[] = {
        // Sibling folders and files that merely begin with the folder's text stay out.
        {L"folder", L"C:\\Apps\\Foo", ProcessMatch::InFolder, false, {}, {11, 12, 17}},
        {L"folder with backslash", L"C:\\APPS\\FOO\\", ProcessMatch::InFolder, false, {}, {11, 12, 17}},
        {L"sibling", L"C:\\Apps\\Foo2", ProcessMatch::InFolder, false, {}, {13}},
        {L"empty folder", L"", ProcessMatch::InFolder, false, {}, {}},
        {L"spared setup and parent", L"C:\\Apps\\Foo", ProcessMatch::InFolder, false, {17, 12}, {11}},
        {L"exact", L"c:\\apps\\foo\\FOO.EXE", ProcessMatch::Exact, false, {}, {11}},
        {L"exact is not contains", L"C:\\Apps\\Foo", ProcessMatch::Exact, false, {}, {}},
        // Listings by bare name: the file name matches, the setup program's own names never do.
        {L"bare name", L"D:\\Other\\Viewer.exe", ProcessMatch::Exact, true, {}, {15}},
        {L"bare name off", L"D:\\Other\\Viewer.exe", ProcessMatch::Exact, false, {}, {}},
        {L"bare setup name", L"D:\\Pkg\\setup.exe", ProcessMatch::Exact, true, {}, {}},
    };
    for (const auto& c : cases) {
        // Each wide character is copied into a char, which keeps these ASCII names readable in the
        // trace.
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        MatchContext context;
        context.bareNames = c.bareNames;
        context.spared = c.spared;
        EXPECT_EQ(Ids(MatchRunningProcesses(kRunning, c.path, c.mode, context)), c.expected);
    }
}

// Each line is a dash, the path, four blanks and ProcID with the decimal id, and the largest
// 32-bit id prints in full.
TEST(MatchRunningProcesses, ListedOnePerLineWithTheirIds) {
    EXPECT_EQ(RunningProcessLines({{L"C:\\a b\\x.exe", 4}, {L"y.exe", 4294967295ul}}),
              (Lines{L" - C:\\a b\\x.exe    ProcID:4", L" - y.exe    ProcID:4294967295"}));
}

// Records each call the lister gets, so the test can check which folders were listed, with what
// pattern and whether recursively.
struct ListerCall {
    std::wstring folder;
    std::wstring pattern;
    bool recursive;
};

TEST(FindInterferingProcesses, OutsideTargetsThenTheProgramFolderThenTheOldFolder) {
    const InstallEntryList entries = {
        {L"", L"", 1, 0, 0}, // the uninstaller's place, still empty
        {L"C:\\Pkg\\a.exe", L"C:\\Apps\\Foo\\a.exe", 1, 0, 0},
        {L"C:\\Pkg\\tool.exe", L"C:\\Tools\\tool.exe", 1, 0, 0},
        {L"C:\\Pkg\\x.dll", L"C:\\Apps\\Foo2\\x.dll", 1, 0, 0},
        {L"C:\\Pkg\\bin\\*.*<RECURSIVE>", L"C:\\Shared\\*.exe", 1, 0, 0},
        {L"C:\\Pkg\\docs\\*.*", L"C:\\Docs\\*.my doc", 1, 0, 0},
    };
    const std::vector<RunningProcess> running = {
        {L"C:\\Tools\\tool.exe", 1},   {L"C:\\Shared\\sub\\s.exe", 2}, {L"C:\\Apps\\Foo\\a.exe", 3},
        {L"C:\\Apps\\Foo2\\x.exe", 4}, {L"C:\\Old\\Foo\\old.exe", 5},  {L"C:\\Docs\\d.exe", 6},
    };
    std::vector<ListerCall> calls;
    const FileLister lister = [&](const std::wstring& folder, const std::wstring& pattern, bool recursive) {
        calls.push_back({folder, pattern, recursive});
        if (folder == L"C:\\Shared")
            return Lines{L"C:\\Shared\\top.exe", L"C:\\Shared\\sub\\s.exe"};
        return Lines{};
    };
    InterferenceQuestion question;
    question.running = running;
    // The question holds a pointer to the entries, so the list must outlive the call.
    question.entries = &entries;
    question.programFolder = L"C:\\Apps\\Foo";
    question.oldFolder = L"C:\\Old\\Foo";

    const InterferenceAnswer answer = FindInterferingProcesses(question, lister);

    EXPECT_EQ(answer.lines,
              (Lines{L" - Check to see if any non-install folder files from the target paths are running",
                     L" - Interferring Process: C:\\Tools\\tool.exe",
                     L" - Interferring Process: C:\\Shared\\sub\\s.exe",
                     L" - Check if any install folder files are currently running processes",
                     L" - Inteferring Process: One or more files in: C:\\Apps\\Foo",
                     L" - Check if any patch/upgrade path files are currently running processes",
                     L" - Interferring Process: One or more files in: C:\\Old\\Foo"}));
    EXPECT_EQ(Ids(answer.interfering), (std::vector<unsigned long>{1, 2, 3, 5}));
    // Set because a process runs from the program folder itself.
    EXPECT_TRUE(answer.programFolderProcess);
    // A wildcard target lists its folder; a pattern holding a blank looks at every file.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].folder, L"C:\\Shared");
    EXPECT_EQ(calls[0].pattern, L"*.exe");
    EXPECT_TRUE(calls[0].recursive);
    EXPECT_EQ(calls[1].folder, L"C:\\Docs");
    EXPECT_EQ(calls[1].pattern, L"*.*");
    EXPECT_FALSE(calls[1].recursive);
}

// An old folder equal to the program folder in any case is not checked again, so its header line
// is missing. A process in the sibling folder Foo2 matches neither folder.
TEST(FindInterferingProcesses, NothingRunningAndTheSameOldFolder) {
    const InstallEntryList entries = {{L"C:\\Pkg\\a.exe", L"C:\\Apps\\Foo\\a.exe", 1, 0, 0}};
    InterferenceQuestion question;
    question.running = {{L"C:\\Apps\\Foo2\\a.exe", 7}};
    question.entries = &entries;
    question.programFolder = L"C:\\Apps\\Foo";
    question.oldFolder = L"c:\\apps\\foo";
    // A generic lambda fits the FileLister signature and returns nothing, whatever it is asked.
    const InterferenceAnswer answer = FindInterferingProcesses(question, [](auto&&...) { return Lines{}; });
    EXPECT_EQ(answer.lines,
              (Lines{L" - Check to see if any non-install folder files from the target paths are running",
                     L" - Check if any install folder files are currently running processes"}));
    EXPECT_TRUE(answer.interfering.empty());
    EXPECT_FALSE(answer.programFolderProcess);
}

// XP x64 lists some processes by name only: the folder's programs are looked for one by one.
TEST(FindInterferingProcesses, ProgramsOneByOneOnXp64) {
    const InstallEntryList entries;
    InterferenceQuestion question;
    question.running = {{L"app.exe", 8}, {L"C:\\Apps\\Foo\\readme.txt", 9}};
    question.entries = &entries;
    question.programFolder = L"C:\\Apps\\Foo";
    // With xp64 set, the program folder is listed instead of matched as a folder, and only the
    // listed programs are compared by file name. So app.exe (id 8) matches bin\App.exe in any
    // case, while id 9, running readme.txt from inside the folder, is not counted, and no summary
    // line appears.
    question.xp64 = true;
    question.context.bareNames = true;
    const InterferenceAnswer answer =
        FindInterferingProcesses(question, [](const std::wstring& folder, auto&&...) {
            return folder == L"C:\\Apps\\Foo"
                       ? Lines{L"C:\\Apps\\Foo\\readme.txt", L"C:\\Apps\\Foo\\bin\\App.exe"}
                       : Lines{};
        });
    EXPECT_EQ(answer.lines,
              (Lines{L" - Check to see if any non-install folder files from the target paths are running",
                     L" - Check if any install folder files are currently running processes",
                     L" - XP x64/2003 x64 special process test code is being used",
                     L" - Interferring Process: C:\\Apps\\Foo\\bin\\App.exe"}));
    EXPECT_EQ(Ids(answer.interfering), (std::vector<unsigned long>{8}));
    EXPECT_TRUE(answer.programFolderProcess);
}

// All three conditions are needed: an ApplicationWithUpgradeSupport or UpgradeOnly kind, the two
// folders equal in any case, and the last flag set. A Patch never ends the run.
TEST(DecliningEndsTheRun, OnlyAnUpgradeIntoItsOwnFolderWithOneOfItsPrograms) {
    EXPECT_TRUE(DecliningEndsTheRun(L"ApplicationWithUpgradeSupport", L"C:\\A", L"c:\\a", true));
    EXPECT_TRUE(DecliningEndsTheRun(L"UpgradeOnly", L"C:\\A", L"C:\\A", true));
    EXPECT_FALSE(DecliningEndsTheRun(L"Patch", L"C:\\A", L"C:\\A", true));
    EXPECT_FALSE(DecliningEndsTheRun(L"UpgradeOnly", L"C:\\A", L"C:\\B", true));
    EXPECT_FALSE(DecliningEndsTheRun(L"UpgradeOnly", L"C:\\A", L"C:\\A", false));
}

// The temporary name takes the number as it is, up to 32767. The list line tags a 64-bit file with
// <64BIT> and then adds <NOREG> or <YESREG>. The command quotes both the uninstaller and the
// folder given after /PROCREG:.
TEST(RestartReplacementTexts, TemporaryNameListLineAndCommand) {
    EXPECT_EQ(InUseTempName(1), L"zevprocren1.dat");
    EXPECT_EQ(InUseTempName(32767), L"zevprocren32767.dat");
    EXPECT_EQ(RegistrationListLine(L"C:\\A\\x.dll", true, true), L"C:\\A\\x.dll<64BIT><NOREG>");
    EXPECT_EQ(RegistrationListLine(L"C:\\A\\x.dll", true, false), L"C:\\A\\x.dll<64BIT><YESREG>");
    EXPECT_EQ(RegistrationListLine(L"C:\\A\\x.ocx", false, false), L"C:\\A\\x.ocx<YESREG>");
    EXPECT_EQ(RestartRegistrationCommand(L"C:\\Program Files\\My App\\Uninstall-MyApp.exe",
                                         L"C:\\Program Files\\My App"),
              L"\"C:\\Program Files\\My App\\Uninstall-MyApp.exe\" /PROCREG:\"C:\\Program Files\\My App\"");
}

// Each case writes the line target=temporary, with NUL as the target for a deletion, into the
// [Rename] section, which is found in any case. A missing file or an empty one gets a new section.
// A last line without its CR LF gets one before the new line is added.
TEST(RestartReplacementTexts, WinInitLines) {
    const struct {
        const wchar_t* name;
        std::optional<std::wstring> current;
        bool deletion;
        std::optional<std::wstring> expected;
    } cases[] = {
        {L"new file", std::nullopt, false, L"[Rename]\r\nC:\\APP\\X.DLL=C:\\APP\\ZEVPRO~1.DAT\r\n"},
        {L"deletion", std::nullopt, true, L"[Rename]\r\nNUL=C:\\APP\\ZEVPRO~1.DAT\r\n"},
        {L"last line without its end", L"[Rename]\r\nA=B", false,
         L"[Rename]\r\nA=B\r\nC:\\APP\\X.DLL=C:\\APP\\ZEVPRO~1.DAT\r\n"},
        {L"appended", L"[rename]\r\nA=B\r\n", false,
         L"[rename]\r\nA=B\r\nC:\\APP\\X.DLL=C:\\APP\\ZEVPRO~1.DAT\r\n"},
        {L"text after a NUL is not read", std::wstring(L"[Rename]\r\nA=B\r\n\0junk", 20), false,
         L"[Rename]\r\nA=B\r\nC:\\APP\\X.DLL=C:\\APP\\ZEVPRO~1.DAT\r\n"},
        // The line goes into the [Rename] section, wherever it stands, and the section is made when
        // there is none.
        {L"section not last", L"[Rename]\r\nA=B\r\n[Other]\r\nK=V\r\n", false,
         L"[Rename]\r\nA=B\r\nC:\\APP\\X.DLL=C:\\APP\\ZEVPRO~1.DAT\r\n[Other]\r\nK=V\r\n"},
        {L"no section", L"[Other]\r\nK=V", false,
         L"[Other]\r\nK=V\r\n[Rename]\r\nC:\\APP\\X.DLL=C:\\APP\\ZEVPRO~1.DAT\r\n"},
        {L"empty file", L"", false, L"[Rename]\r\nC:\\APP\\X.DLL=C:\\APP\\ZEVPRO~1.DAT\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        EXPECT_EQ(WinInitWithRename(c.current, L"C:\\APP\\ZEVPRO~1.DAT", L"C:\\APP\\X.DLL", c.deletion),
                  c.expected);
    }
}

// A short name the system could not give never turns the replacement into a deletion.
TEST(RestartReplacementTexts, WinInitNeedsBothShortNames) {
    // Either short name being empty gives nullopt, whatever the current text and the deletion
    // flag.
    EXPECT_EQ(WinInitWithRename(std::nullopt, L"C:\\APP\\ZEVPRO~1.DAT", L"", false), std::nullopt);
    EXPECT_EQ(WinInitWithRename(L"[Rename]\r\n", L"", L"C:\\APP\\X.DLL", false), std::nullopt);
    EXPECT_EQ(WinInitWithRename(std::nullopt, L"", L"", true), std::nullopt);
}

} // namespace
} // namespace zev
