/*
 * Table-driven checks for the pure helpers that launch and register programs. Command lines are
 * split into folder, file name, program path and arguments, and made absolute against a base
 * folder. The tests also cover how a program is run and logged, and which launch mode follows from
 * facts about bootstrappers, elevation and UAC. Other tests cover how user processes are ordered,
 * how the requested execution level is read from a manifest, and how file associations become
 * registry statements. Each failing row streams its input so the case can be found.
 */
#include <gtest/gtest.h>

#include "system/command_parts.h"
#include "system/file_associations.h"
#include "system/launch_mode.h"
#include "system/manifest_level.h"
#include "system/run_program_way.h"
#include "system/user_candidates.h"

namespace zev {
namespace {

// The braces fill folder, fileName, programPath and arguments in the order the loop checks them.
// EXE is looked for before BAT, so in "run.bat C:\\b\\x.exe" the whole text up to x.exe is the
// program. Without a backslash the folder is empty, and a leading backslash is dropped from
// fileName only.
TEST(SplitCommandLine, ProgramFolderAndArguments) {
    const struct {
        const wchar_t* command;
        CommandParts parts;
    } cases[] = {
        {L"C:\\Program Files\\App\\tool.exe /x \"y z\"",
         {L"C:\\Program Files\\App", L"tool.exe", L"C:\\Program Files\\App\\tool.exe", L"/x \"y z\""}},
        // The first extension that occurs at all ends the program, tested in the order EXE, COM, BAT, PIF.
        {L"C:\\a\\run.bat C:\\b\\x.exe",
         {L"C:\\a\\run.bat C:\\b", L"x.exe", L"C:\\a\\run.bat C:\\b\\x.exe", L""}},
        {L"C:\\a\\Setup.COM -q", {L"C:\\a", L"Setup.COM", L"C:\\a\\Setup.COM", L"-q"}},
        // Without one: the last three-letter extension followed by a blank, else the whole command.
        {L"C:\\docs\\read me.txt /p", {L"C:\\docs", L"read me.txt", L"C:\\docs\\read me.txt", L"/p"}},
        {L"C:\\docs\\guide.html", {L"C:\\docs", L"guide.html", L"C:\\docs\\guide.html", L""}},
        {L"notepad.exe readme.txt", {L"", L"notepad.exe", L"notepad.exe", L"readme.txt"}},
        {L"\\setup.exe", {L"", L"setup.exe", L"\\setup.exe", L""}},
        // A quoted program path loses its quotes, whatever it holds.
        {L"\"C:\\Tom & Jerry\\my.com files\\app.bat\" one",
         {L"C:\\Tom & Jerry\\my.com files", L"app.bat", L"C:\\Tom & Jerry\\my.com files\\app.bat", L"one"}},
        {L"\"C:\\x y\\doc.pdf\"", {L"C:\\x y", L"doc.pdf", L"C:\\x y\\doc.pdf", L""}},
    };
    for (const auto& c : cases) {
        const CommandParts parts = SplitCommandLine(c.command);
        EXPECT_EQ(parts.folder, c.parts.folder) << c.command;
        EXPECT_EQ(parts.fileName, c.parts.fileName) << c.command;
        EXPECT_EQ(parts.programPath, c.parts.programPath) << c.command;
        EXPECT_EQ(parts.arguments, c.parts.arguments) << c.command;
    }
}

// Relative and leading-backslash commands are joined to the base. A quoted relative program keeps
// its quotes around the joined path. An empty base, drive letters and UNC paths leave the command
// unchanged.
TEST(SplitCommandLine, AbsoluteCommands) {
    const struct {
        const wchar_t* command;
        const wchar_t* base;
        const wchar_t* absolute;
    } cases[] = {
        {L"tools\\x.exe /q", L"D:\\pkg", L"D:\\pkg\\tools\\x.exe /q"},
        {L"\\tools\\x.exe", L"D:\\pkg", L"D:\\pkg\\tools\\x.exe"},
        {L"C:\\x.exe", L"D:\\pkg", L"C:\\x.exe"},
        {L"\\\\server\\share\\x.exe", L"D:\\pkg", L"\\\\server\\share\\x.exe"},
        {L"\"sub dir\\x.exe\" a", L"D:\\pkg", L"\"D:\\pkg\\sub dir\\x.exe\" a"},
        {L"\"C:\\a b\\x.exe\"", L"D:\\pkg", L"\"C:\\a b\\x.exe\""},
        {L"x.exe", L"", L"x.exe"},
        // A web address is opened as it is written.
        {L"http://example.com/start", L"D:\\pkg", L"http://example.com/start"},
        {L"www.example.com", L"D:\\pkg", L"www.example.com"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AbsoluteCommand(c.command, c.base), c.absolute) << c.command;
}

// Anything that is not an executable is opened through the shell and never waited for, even when
// waiting is asked for. For executables, wait and console choose among the four other ways.
// Console programs are logged as runmode 0.
TEST(RunProgramWay, OnlyExecutablesAreWaitedFor) {
    const struct {
        bool wait, executable, console;
        RunWay way;
        const wchar_t* line;
    } cases[] = {
        {true, true, true, RunWay::WaitHidden, L" - RUN PROGRAM (runmode 0): C"},
        {true, true, false, RunWay::WaitNormal, L" - RUN PROGRAM: C"},
        {false, true, true, RunWay::StartHidden, L" - RUN PROGRAM (NO WAIT, runmode 0): C"},
        {false, true, false, RunWay::StartNormal, L" - RUN PROGRAM (NO WAIT): C"},
        {true, false, false, RunWay::ShellOpen, L" - RUN PROGRAM (NO WAIT, ShellExecute): C"},
        {false, false, false, RunWay::ShellOpen, L" - RUN PROGRAM (NO WAIT, ShellExecute): C"},
    };
    for (const auto& c : cases) {
        const RunWay way = ChooseRunWay(c.wait, c.executable, c.console);
        EXPECT_EQ(way, c.way) << c.line;
        EXPECT_EQ(RunProgramLogLine(way, L"C"), c.line);
    }
    // Extensions are compared regardless of case, and BAT and PIF count as executables.
    EXPECT_TRUE(NamesExecutable(L"c:\\x\\run.Bat"));
    EXPECT_TRUE(NamesExecutable(L"old.pif"));
    EXPECT_FALSE(NamesExecutable(L"C:\\x\\readme.txt"));
}

// Each row's name tells which fact is set. The 10/5 value goes with the Windows XP row, and 1/0/2
// goes with UAC on, off and unknown. LoggedOnUserMedium results only for an administrator with UAC
// on, or when treated as a standard user without elevation. Adding elevation to the latter gives
// Direct and flags a settings conflict.
TEST(LaunchMode, BootstrappersElevationAndUac) {
    using M = LaunchMode;
    const struct {
        const char* name;
        LaunchFacts facts;
        M mode;
        bool conflict;
    } cases[] = {
        {"/IBS", {true, true, false, false, true, 10, 1}, M::UpdateBootstrapper, false},
        {"/BS", {false, true, false, false, true, 10, 1}, M::MainBootstrapper, false},
        {"/BS, elevated program", {false, true, true, false, true, 10, 1}, M::Direct, false},
        {"administrator, UAC on", {false, false, false, false, true, 10, 1}, M::LoggedOnUserMedium, false},
        {"administrator, UAC off", {false, false, false, false, true, 10, 0}, M::Direct, false},
        {"administrator, UAC unknown", {false, false, false, false, true, 10, 2}, M::Direct, false},
        {"elevated program", {false, false, true, false, true, 10, 1}, M::Direct, false},
        {"standard user", {false, false, false, false, false, 10, 1}, M::Direct, false},
        {"treated as standard user", {false, false, false, true, false, 10, 1}, M::LoggedOnUserMedium, false},
        {"treated as standard user, elevated program",
         {false, false, true, true, false, 10, 1},
         M::Direct,
         true},
        {"Windows XP", {false, false, false, false, true, 5, 1}, M::Direct, false},
    };
    for (const auto& c : cases) {
        const LaunchChoice choice = ChooseLaunchMode(c.facts);
        EXPECT_EQ(choice.mode, c.mode) << c.name;
        EXPECT_EQ(choice.settingsConflict, c.conflict) << c.name;
    }
}

// Indices of explorer.exe paths, in any case, come first in their original order, then the rest.
// Of 100 entries, 98 are kept: index 99 leads, and index 98 (late.exe) is among those dropped.
TEST(UserProcessCandidates, ExplorersFirstAndAtMost98) {
    const std::vector<std::size_t> order = UserProcessCandidates(
        {L"C:\\a.exe", L"C:\\Windows\\explorer.exe", L"C:\\b.exe", L"C:\\WINDOWS\\EXPLORER.EXE"});
    EXPECT_EQ(order, (std::vector<std::size_t>{1, 3, 0, 2}));

    std::vector<std::wstring> many(98, L"C:\\other.exe");
    many.push_back(L"C:\\late.exe");
    many.push_back(L"C:\\Windows\\explorer.exe");
    const std::vector<std::size_t> kept = UserProcessCandidates(many);
    ASSERT_EQ(kept.size(), 98u);
    EXPECT_EQ(kept.front(), 99u); // the late explorer took the first place that was not an explorer's
    EXPECT_EQ(std::count(kept.begin(), kept.end(), 98u), 0);
}

// Element and attribute names are matched regardless of case, and the level is given back in its
// standard spelling ("AsInvoker" becomes "asInvoker"). An element never closed by ">", or a level
// found only outside the element, yields an empty text.
TEST(ManifestLevel, ElementAndRule) {
    const struct {
        const char* manifest;
        const wchar_t* first;
        const wchar_t* last;
    } cases[] = {
        {R"(<requestedExecutionLevel level="requireAdministrator" uiAccess="false"/>)",
         L"requireAdministrator", L"requireAdministrator"},
        {R"(<RequestedExecutionLevel Level='AsInvoker'/>)", L"asInvoker", L"asInvoker"},
        {R"(<requestedExecutionLevel level="highestAvailable"></requestedExecutionLevel>)",
         L"highestAvailable", L"highestAvailable"},
        // Two names in one element: an external file takes the first in the rule's order, a resource the
        // last.
        {R"(<requestedExecutionLevel level="requireAdministrator" x="asInvoker"/>)", L"asInvoker",
         L"requireAdministrator"},
        // Only the element itself counts, up to its ">".
        {R"(<requestedExecutionLevel/><x level="requireAdministrator"/>)", L"", L""},
        {R"(<requestedExecutionLevel level="requireAdministrator")", L"", L""},
        {R"(<assembly>no level</assembly>)", L"", L""},
        {"", L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RequestedLevelInManifest(c.manifest, LevelRule::FirstWins), c.first) << c.manifest;
        EXPECT_EQ(RequestedLevelInManifest(c.manifest, LevelRule::LastWins), c.last) << c.manifest;
    }
}

// The program path is quoted once, even if already quoted. Arguments after it stay outside the
// quotes, and " \"%1\"" is appended.
TEST(FileAssociations, OpenCommandQuotesTheProgram) {
    const struct {
        const wchar_t* program;
        const wchar_t* command;
    } cases[] = {
        {L"C:\\Program Files\\App\\App.exe", L"\"C:\\Program Files\\App\\App.exe\" \"%1\""},
        {L"\"C:\\Program Files\\App\\App.exe\"", L"\"C:\\Program Files\\App\\App.exe\" \"%1\""},
        {L"C:\\App\\App.exe /open", L"\"C:\\App\\App.exe\" /open \"%1\""},
        // A program text with "%1" is the whole command as its author wrote it.
        {L"C:\\App\\App.exe -f %1", L"C:\\App\\App.exe -f %1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AssociationOpenCommand(c.program), c.command) << c.program;
}

// Only .zev yields statements here: three keys and three default-value settings. The other
// extensions add nothing. The class name is "file" plus the extension without its dot.
// Administrators write under HKEY_CLASSES_ROOT, others under the current user's classes.
TEST(FileAssociations, StatementsPerExtensionInTheRightRoot) {
    const std::vector<FileAssociation> associations = {
        {L".zev", L"<PROGRAMFOLDER>\\App.exe", L"<PROGRAMFOLDER>\\App.exe,1"},
        {L".exe", L"x.exe", L"x.exe"},
        {L".combo", L"x.exe", L"x.exe"},
        {L".mydll", L"x.exe", L"x.exe"},
        {L".Chm", L"x.exe", L"x.exe"},
    };
    for (const bool admin : {true, false}) {
        RegistryStatementLists lists;
        // A placeholder already in the list shows that statements are appended, which is why the
        // new keys start at index 1.
        lists.CreateKeyList.push_back({});
        AppendAssociationStatements(associations, admin, lists);
        const std::wstring root = admin ? L"HKEY_CLASSES_ROOT\\" : L"HKEY_CURRENT_USER\\SOFTWARE\\CLASSES\\";
        ASSERT_EQ(lists.CreateKeyList.size(), 4u);
        ASSERT_EQ(lists.SetKeyValueList.size(), 3u);
        const std::wstring keys[] = {root + L".zev", root + L"filezev\\shell\\open\\command",
                                     root + L"filezev\\DefaultIcon"};
        const std::wstring data[] = {L"filezev", L"\"<PROGRAMFOLDER>\\App.exe\" \"%1\"",
                                     L"<PROGRAMFOLDER>\\App.exe,1"};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(lists.CreateKeyList[i + 1].key, keys[i]);
            EXPECT_EQ(lists.CreateKeyList[i + 1].kind, RegistryStatementKind::CreateKey);
            const RegistryStatement& set = lists.SetKeyValueList[i];
            EXPECT_EQ(set.kind, RegistryStatementKind::SetKeyValue);
            EXPECT_EQ(set.key, keys[i]);
            EXPECT_EQ(set.valueName, L"");
            EXPECT_EQ(set.data, data[i]);
            EXPECT_EQ(set.type, L"STRING");
            EXPECT_EQ(set.condition, kNoConditionMark);
            EXPECT_EQ(set.view, 0);
            // Each set statement's text is the key, "<VALUE>" with an empty value name, then
            // "<TO>" and the data.
            EXPECT_EQ(set.text, keys[i] + L"<VALUE><TO>" + data[i]);
        }
    }
}

} // namespace
} // namespace zev
