// Custom prerequisites: reading the blocks, the file and registry rules, and the evaluation with a
// computer that a test describes.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "checks/prerequisite_evaluation.h"
#include "checks/prerequisite_parse.h"
#include "checks/prerequisite_rules.h"
#include "core/text.h"
#include "definition/settings_reader.h"

namespace zev {
namespace {

// The block is named " Runtime " so that the tests also cover name trimming; the tests expect
// "Runtime". Every IFCONDITION OS list gets the answer osMatches, so by default each conditional
// part is kept.
PrerequisiteParse Parse(const std::vector<std::wstring>& lines, bool osMatches = true) {
    return ParsePrerequisiteBlock({L" Runtime ", lines},
                                  [osMatches](const std::wstring&) { return osMatches; });
}

// Keys match regardless of case and leading blanks (" modetouse:1" gives Mode 1), and values are
// trimmed (" Other " gives "Other"). REQUIRES lines add up in order. MYFILE must not be counted as
// a FILE line, even though the text FILE appears inside it.
TEST(PrerequisiteBlocks, KeysAndTheirPlaces) {
    const PrerequisiteParse parse = Parse({
        L"  modetouse:1",
        L"SPECIALFLAG:2",
        L"REGISTRYVIEW:2",
        L"SYSFOLDERMODE:0",
        L"NOINSTALLOS:XP,VISTA",
        L"  requires: Other ",
        L"REQUIRES:Third",
        L"file:C:\\a.dll>=1.0",
        L"RUNCHECKEXE:\\check.exe /x",
        L"REGISTRY:HKEY_CURRENT_USER\\Software\\X",
        L"ACTIONTOTAKE:3",
        L"IUNAME:runtime",
        L"IUNAME64:runtime64",
        L"IUFILE:http://example.invalid/list.txt",
        L"IULONGERWAIT:1",
        L"WEBPAGE:http://example.invalid/",
        L"WEBPAGE64:http://example.invalid/64",
        L"RUNFILE:\\redist.exe",
        L"RUNFILE64:\\redist64.exe",
        L"RUNFILENOW:1",
        L"MYFILE:not a file test", // FILE must begin the line
    });
    // The parse must succeed before any field is read, so a parse error stops the test here.
    ASSERT_EQ(parse.error, L"");
    const Prerequisite& p = parse.prerequisite;
    EXPECT_EQ(p.Name, L"Runtime");
    EXPECT_EQ(p.Mode, 1);
    EXPECT_EQ(p.SpecialFlag, 2);
    EXPECT_EQ(p.RegistryView, 2);
    EXPECT_EQ(p.SysFolderMode, 0);
    EXPECT_EQ(p.ExcludedOs, L"XP,VISTA");
    EXPECT_EQ(p.Requires, (std::vector<std::wstring>{L"Other", L"Third"}));
    EXPECT_EQ(p.FileTests, (std::vector<std::wstring>{L"C:\\a.dll>=1.0"}));
    EXPECT_EQ(p.CheckPrograms, (std::vector<std::wstring>{L"\\check.exe /x"}));
    // Only the key is checked here; splitting the value, type and condition is covered in
    // RegistryLines.
    ASSERT_EQ(p.RegistryTests.size(), 1u);
    EXPECT_EQ(p.RegistryTests[0].key, L"HKEY_CURRENT_USER\\Software\\X");
    EXPECT_EQ(p.Action, 3);
    EXPECT_EQ(p.DownloaderName, L"runtime");
    EXPECT_EQ(p.DownloaderName64, L"runtime64");
    EXPECT_EQ(p.DownloaderFile, L"http://example.invalid/list.txt");
    EXPECT_TRUE(p.DownloaderLongerWait);
    EXPECT_EQ(p.WebPage, L"http://example.invalid/");
    EXPECT_EQ(p.WebPage64, L"http://example.invalid/64");
    EXPECT_EQ(p.RunFile, L"\\redist.exe");
    EXPECT_EQ(p.RunFile64, L"\\redist64.exe");
    EXPECT_TRUE(p.RunFileNow);
}

// Each IFCONDITION list reaches the callback with its "OS-" prefixes removed, whatever their case:
// "OS-XP,os-Vista" arrives as "XP,Vista". Only "8" answers true, so xp.dll is dropped and
// after.dll, which follows /IFCONDITION, is kept. IFCONDITION:OS-8 has no closing line, so
// eight.dll is kept until IFCONDITION:OS-XP opens a new part that drops replaced.dll.
TEST(PrerequisiteBlocks, ConditionalParts) {
    std::vector<std::wstring> lists;
    const PrerequisiteParse parse =
        ParsePrerequisiteBlock({L"C",
                                {L"FILE:always.dll", L"IFCONDITION:OS-XP,os-Vista", L"FILE:xp.dll",
                                 L"/IFCONDITION", L"FILE:after.dll", L"IFCONDITION:OS-8", L"FILE:eight.dll",
                                 L"IFCONDITION:OS-XP", L"FILE:replaced.dll", L"/IFCONDITION"}},
                               [&lists](const std::wstring& list) {
                                   lists.push_back(list);
                                   return list == L"8";
                               });
    // The lists are asked for in block order, once per IFCONDITION line.
    EXPECT_EQ(lists, (std::vector<std::wstring>{L"XP,Vista", L"8", L"XP"}));
    EXPECT_EQ(parse.prerequisite.FileTests,
              (std::vector<std::wstring>{L"always.dll", L"after.dll", L"eight.dll"}));
}

// Exactly 20 FILE lines are accepted. The 21st line gives an error that names the prerequisite.
TEST(PrerequisiteBlocks, FaultsOfTheBlock) {
    std::vector<std::wstring> twenty(20, L"FILE:a.dll");
    EXPECT_EQ(Parse(twenty).error, L"");
    twenty.push_back(L"FILE:b.dll");
    EXPECT_EQ(Parse(twenty).error,
              L"ZEVSET.DAT ERROR: The custom prerequisite 'Runtime' has more than 20 FILE lines.");
    // A MODETOUSE value of 70000 is rejected with the general definition error, not a message
    // about the key.
    EXPECT_EQ(Parse({L"MODETOUSE:70000"}).error, kGeneralDefinitionError);
}

// The <value>, <type> and <if> markers are found regardless of case, and the blanks around them
// are dropped. The type name is upper-cased. Without a <type> marker the type is STRING. Without
// the other markers, valueName and condition stay unset.
TEST(PrerequisiteBlocks, RegistryLines) {
    PrerequisiteRegistryTest full =
        ParseRegistryTest(L"HKEY_LOCAL_MACHINE\\Software\\X <value> Ver <type> dword <if> >=4.5");
    EXPECT_EQ(full.key, L"HKEY_LOCAL_MACHINE\\Software\\X");
    EXPECT_EQ(full.valueName, L"Ver");
    EXPECT_EQ(full.typeName, L"DWORD");
    EXPECT_EQ(full.condition, L">=4.5");
    const PrerequisiteRegistryTest keyOnly = ParseRegistryTest(L"Software\\X");
    EXPECT_FALSE(keyOnly.valueName);
    EXPECT_FALSE(keyOnly.condition);
    EXPECT_EQ(keyOnly.typeName, L"STRING");
    // "(Default)" becomes an empty value name, which stands for the key's default value, not an
    // unset one. No blanks are needed around the marker.
    const PrerequisiteRegistryTest defaultValue = ParseRegistryTest(L"Software\\X<VALUE>(Default)");
    EXPECT_EQ(defaultValue.valueName, L"");
    EXPECT_FALSE(defaultValue.condition);
}

// Both orders of a two-character operator are accepted (">=" and "=>", "<=" and "=<"). Blanks
// around the operator are trimmed. An entry with no operator becomes an Exists test with an empty
// version.
TEST(PrerequisiteRules, FileTestOperators) {
    struct Row {
        const wchar_t* entry;
        VersionTest test;
        const wchar_t* path;
        const wchar_t* version;
    } rows[] = {
        {L"C:\\a.dll >= 2.0", VersionTest::AtLeast, L"C:\\a.dll", L"2.0"},
        {L"C:\\a.dll=>2.0", VersionTest::AtLeast, L"C:\\a.dll", L"2.0"},
        {L"C:\\a.dll<=1", VersionTest::AtMost, L"C:\\a.dll", L"1"},
        {L"C:\\a.dll=<1", VersionTest::AtMost, L"C:\\a.dll", L"1"},
        {L"C:\\a.dll!=2", VersionTest::NotEqual, L"C:\\a.dll", L"2"},
        {L"C:\\a.dll=2", VersionTest::Equal, L"C:\\a.dll", L"2"},
        {L"C:\\a.dll", VersionTest::Exists, L"C:\\a.dll", L""},
    };
    for (const Row& row : rows) {
        const FileTest test = ParseFileTest(row.entry);
        EXPECT_EQ(test.test, row.test) << row.entry;
        EXPECT_EQ(test.path, row.path);
        EXPECT_EQ(test.version, row.version);
    }
    EXPECT_TRUE(VersionPasses(VersionTest::AtLeast, L"2.0.0.0", L"2.0"));
    EXPECT_FALSE(VersionPasses(VersionTest::NotEqual, L"2.0.0.0", L"2.0"));
    EXPECT_TRUE(VersionPasses(VersionTest::AtMost, L"1.9.0.0", L"1.10"));
    EXPECT_FALSE(VersionPasses(VersionTest::Equal, L"1.9.0.0", L"1.10"));
}

// Each row pairs a condition with a value read from the registry. The value is trimmed first ("
// 4.6 " passes). A shared letter prefix is matched regardless of case and the numbers then
// compared ("Ver4.5" against "ver4.6" passes). A different prefix ("Abc4.6") fails, and so does a
// prefix on only one side. Text equality and inequality also ignore case. A bare "=" matches only
// an empty value.
TEST(PrerequisiteRules, RegistryConditions) {
    struct Row {
        const wchar_t* condition;
        const wchar_t* actual;
        bool passes;
    } rows[] = {
        {L">=4.5", L"Ver4.6", false}, // only one side has letters
        {L">=4.5", L" 4.6 ", true},   {L"=>4.5", L"4.5", true},       {L"<=4.5", L"4.6", false},
        {L"=<4.5", L"4.4.9", true},   {L">=Ver4.5", L"ver4.6", true}, {L">=Ver4.5", L"Abc4.6", false},
        {L">=1.10", L"1.9", false},   {L">=abc", L"ABC", true},       {L"=", L"", true},
        {L"=", L"x", false},          {L"Yes", L"yes", true}, // no operator: equality with the whole text
        {L"!=abc", L"abd", true},     {L"!=abc", L"ABC", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ConditionPasses(ParseRegistryCondition(row.condition), row.actual), row.passes)
            << row.condition << " / " << row.actual;
}

// The message starts with Successful or Failed, and "but" or "and" joins the two halves. Each
// operator has its own wording: at least, less than or equal to, NOT, or a plain version.
TEST(PrerequisiteRules, LogTexts) {
    EXPECT_EQ(
        FileVersionLogText(false, L"C:\\a.dll", VersionTest::AtLeast, L"1.0.0.0", L"2.0"),
        L"Failed file check on 'C:\\a.dll'. Its reported version was '1.0.0.0' but needed to have a version "
        L"of at least '2.0'");
    EXPECT_EQ(
        FileVersionLogText(true, L"C:\\a.dll", VersionTest::NotEqual, L"1.0.0.0", L"2.0"),
        L"Successful file check on 'C:\\a.dll'. Its reported version was '1.0.0.0' and needed to NOT have a "
        L"version of '2.0'");
    EXPECT_EQ(
        FileVersionLogText(true, L"a", VersionTest::AtMost, L"1", L"2"),
        L"Successful file check on 'a'. Its reported version was '1' and needed to have a version of less "
        L"than or equal to '2'");
    EXPECT_EQ(FileVersionLogText(false, L"a", VersionTest::Equal, L"1", L"2"),
              L"Failed file check on 'a'. Its reported version was '1' but needed to have a version of '2'");
    // Registry messages say "Success"/"Failed on registry value" and quote the value name, the
    // full key, the content read and the operator text for the condition.
    EXPECT_EQ(
        RegistryConditionLogText(false, L"Ver", L"HKEY_LOCAL_MACHINE\\S", L"3",
                                 {ConditionTest::AtLeast, L"4"}),
        L"Failed on registry value: 'Ver' in 'HKEY_LOCAL_MACHINE\\S'. The content of this value was '3' but "
        L"needed to be greater than or equal to '4'");
    EXPECT_EQ(
        RegistryConditionLogText(true, L"V", L"K", L"3", {ConditionTest::AtMost, L"4"}),
        L"Success on registry value: 'V' in 'K'. The content of this value was '3' and needed to be less "
        L"than or equal to '4'");
    EXPECT_EQ(
        RegistryConditionLogText(false, L"V", L"K", L"4", {ConditionTest::NotEqual, L"4"}),
        L"Failed on registry value: 'V' in 'K'. The content of this value was '4' and needed to be NOT equal "
        L"to '4'");
    EXPECT_EQ(
        RegistryConditionLogText(true, L"V", L"K", L"4", {ConditionTest::Equal, L"4"}),
        L"Success on registry value: 'V' in 'K'. The content of this value was '4' and needed to be '4'");
}

// The marker and its blanks are removed, and the text after the marker is added to each candidate.
// For "Ver3.5" the minor number counts 5..25 under major 3, giving 21 keys (index 20 is 3.25).
// Then majors 4..22 each run minors 0..25, giving 19×26 keys, for 515 in all. Versions below the
// start, such as 3.4, never appear.
TEST(PrerequisiteRules, OrGreaterRanges) {
    const auto dotted = OrGreaterCandidates(L"Software\\X\\Ver3.5 [orgreater] \\Setup");
    ASSERT_TRUE(dotted);
    const std::vector<std::wstring>& keys = dotted->candidates;
    EXPECT_EQ(keys.front(), L"Software\\X\\Ver3.5\\Setup");
    EXPECT_EQ(keys[20], L"Software\\X\\Ver3.25\\Setup");
    EXPECT_EQ(keys[21], L"Software\\X\\Ver4.0\\Setup");
    EXPECT_EQ(keys.back(), L"Software\\X\\Ver22.25\\Setup");
    EXPECT_EQ(keys.size(), 21u + 19u * 26u);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), L"Software\\X\\Ver3.4\\Setup"), 0);

    // A whole number counts up by 20 from its start: v10 through v30, giving 21 keys.
    const auto whole = OrGreaterCandidates(L"Software\\v10[ORGREATER]");
    EXPECT_EQ(whole->candidates, [] {
        std::vector<std::wstring> expected;
        for (int n = 10; n <= 30; ++n)
            expected.push_back(L"Software\\v" + std::to_wstring(n));
        return expected;
    }());
    // When a dot follows the number but no digit follows the dot, only the major number counts up.
    // "2.x" gives 2.x..21.x, which is 20 keys, with ".x" kept each time. Without the marker there
    // is no result.
    const auto trailingDot = OrGreaterCandidates(L"Software\\v2.x[ORGREATER]");
    EXPECT_EQ(trailingDot->candidates.front(), L"Software\\v2.x");
    EXPECT_EQ(trailingDot->candidates.back(), L"Software\\v21.x");
    EXPECT_EQ(trailingDot->candidates.size(), 20u);
    EXPECT_FALSE(OrGreaterCandidates(L"Software\\v2"));
}

TEST(PrerequisiteRules, PathsAndCommands) {
    // A pattern with two stars around a core is accepted; a lone "*.dll" is not. ResolveWildcard
    // joins a matching listed name to the folder. If nothing matches, it returns the entry
    // unchanged, so the later file test runs on the literal pattern.
    const auto wildcard = SplitWildcard(L"C:\\sys\\*msvcr*.dll");
    ASSERT_TRUE(wildcard);
    EXPECT_EQ(
        ResolveWildcard(L"C:\\sys\\*msvcr*.dll", *wildcard, {L"msvcr90.dll", L"MSVCR120.dll", L"other.dll"}),
        L"C:\\sys\\msvcr90.dll");
    EXPECT_EQ(ResolveWildcard(L"C:\\sys\\*msvcr*.dll", *wildcard, {L"other.dll"}), L"C:\\sys\\*msvcr*.dll");
    const auto partial = SplitWildcard(L"C:\\sys\\ms*vcr*.dll");
    EXPECT_EQ(ResolveWildcard(L"C:\\sys\\ms*vcr*.dll", *partial, {L"msvcr90.dll"}), L"C:\\sys\\msvcr90.dll");
    EXPECT_FALSE(SplitWildcard(L"C:\\sys\\*.dll"));

    // The root name is matched regardless of case and is given back upper-cased in rootName. A key
    // without a root prefix falls back to HKEY_LOCAL_MACHINE and keeps the whole text as subKey.
    EXPECT_EQ(SplitPrerequisiteKey(L"HKEY_CURRENT_USER\\Software\\X").root, RegistryRoot::CurrentUser);
    EXPECT_EQ(SplitPrerequisiteKey(L"HKEY_CURRENT_USER\\Software\\X").subKey, L"Software\\X");
    EXPECT_EQ(SplitPrerequisiteKey(L"hkey_users\\.DEFAULT").rootName, L"HKEY_USERS");
    EXPECT_EQ(SplitPrerequisiteKey(L"Software\\X").subKey, L"Software\\X");
    EXPECT_EQ(SplitPrerequisiteKey(L"Software\\X").root, RegistryRoot::LocalMachine);

    // The program ends after an ".exe" of any case, not at the first blank, so "C:\\My
    // Tools\\check.EXE" stays whole. Quotes around the program are removed. Other extensions
    // (.vbs) end at the following blank. A command with no extension is all program.
    struct Row {
        const wchar_t* command;
        const wchar_t* program;
        const wchar_t* arguments;
    } rows[] = {
        {L"C:\\Tools\\check.exe /a b", L"C:\\Tools\\check.exe", L"/a b"},
        {L"C:\\My Tools\\check.EXE", L"C:\\My Tools\\check.EXE", L""},
        {L"\"C:\\My Tools\\check.exe\" /a", L"C:\\My Tools\\check.exe", L"/a"},
        {L"C:\\Tools\\script.vbs /a", L"C:\\Tools\\script.vbs", L"/a"},
        {L"C:\\Tools\\check", L"C:\\Tools\\check", L""},
    };
    for (const Row& row : rows) {
        const ProgramCommand split = SplitProgramCommand(row.command);
        EXPECT_EQ(split.program, row.program);
        EXPECT_EQ(split.arguments, row.arguments);
    }
    // Commands that start with a backslash, or are relative, are joined to the given folder.
    // Drive-letter and UNC paths (starting with two backslashes) are returned as written.
    EXPECT_EQ(ResolveCheckCommand(L"\\check.exe /a", L"D:\\Pkg"), L"D:\\Pkg\\check.exe /a");
    EXPECT_EQ(ResolveCheckCommand(L"sub\\check.exe", L"D:\\Pkg"), L"D:\\Pkg\\sub\\check.exe");
    EXPECT_EQ(ResolveCheckCommand(L"C:\\check.exe", L"D:\\Pkg"), L"C:\\check.exe");
    EXPECT_EQ(ResolveCheckCommand(L"\\\\server\\check.exe", L"D:\\Pkg"), L"\\\\server\\check.exe");
}

// A computer as a test describes it. Files seen only with redirection off sit in the 64-bit system
// folder; registry keys and values are per view.
class FakeComputer : public PrerequisiteProbe {
public:
    // Keyed by the exact command after resolution. An unknown command gives a default-constructed
    // CheckProgramRun.
    std::map<std::wstring, CheckProgramRun> programs;
    std::map<std::wstring, std::wstring> files;                           // path -> version ("" none)
    std::map<std::wstring, std::wstring> files64;                         // seen only with redirection off
    // A key is present only in the view it was inserted with.
    std::set<std::pair<std::wstring, RegistryView>> keys;                 // subkey
    // Values are stored under the text subkey + "|" + name, so a value is present only in its own
    // view.
    std::map<std::pair<std::wstring, RegistryView>, std::wstring> values; // subkey + "|" + name
    bool disabled = false;
    // When set, SetRedirectionDisabled fails and leaves `disabled` as it was.
    bool refuseRedirection = false;
    // Every command passed to RunCheckProgram, in call order, found or not.
    std::vector<std::wstring> ran;
    // These counters let a test prove that file or registry tests were skipped.
    int fileLookups = 0;
    int registryLookups = 0;

    // The command is recorded before the lookup, so programs that cannot be found are counted in
    // `ran` too.
    CheckProgramRun RunCheckProgram(const std::wstring& command, bool) override {
        ran.push_back(command);
        const auto it = programs.find(command);
        return it == programs.end() ? CheckProgramRun{} : it->second;
    }
    // While redirection is off, only the files64 entries are visible, as in the 64-bit system
    // folder.
    const std::map<std::wstring, std::wstring>& Visible() const { return disabled ? files64 : files; }
    bool FileExists(const std::wstring& path) override {
        ++fileLookups;
        return Visible().count(path) > 0;
    }
    // at() throws std::out_of_range for a path that is not visible. An empty stored version
    // becomes nullopt, which the evaluation logs as "Could not get the file's version info".
    std::optional<std::wstring> FileVersion(const std::wstring& path) override {
        const std::wstring& version = Visible().at(path);
        if (version.empty())
            return std::nullopt;
        return version;
    }
    // The folder is the pattern up to and including its last backslash; the rest of the pattern is
    // ignored. Names come back in map order and include deeper paths under that folder, and the
    // caller does the matching.
    std::vector<std::wstring> ListFileNames(const std::wstring& pattern) override {
        std::vector<std::wstring> names;
        const std::wstring folder = pattern.substr(0, pattern.rfind(L'\\') + 1);
        for (const auto& [path, version] : Visible()) {
            if (path.compare(0, folder.size(), folder) == 0)
                names.push_back(path.substr(folder.size()));
        }
        return names;
    }
    bool RedirectionDisabled() override { return disabled; }
    bool SetRedirectionDisabled(bool value) override {
        if (refuseRedirection)
            return false;
        disabled = value;
        return true;
    }
    // The root is ignored: keys are told apart only by subkey and view.
    bool KeyExists(RegistryRoot, const std::wstring& subKey, RegistryView view) override {
        ++registryLookups;
        return keys.count({subKey, view}) > 0;
    }
    // A missing value returns no content and code 2, and the evaluation quotes that code in its
    // log ("The function return code was '2'").
    ValueRead ReadValue(RegistryRoot, const std::wstring& subKey, const std::wstring& name,
                        RegistryView view) override {
        ++registryLookups;
        const auto it = values.find({subKey + L"|" + name, view});
        if (it == values.end())
            return {std::nullopt, 2};
        return {it->second, 0};
    }
};

// Describes 64-bit Windows. initCurrentDir D:\Pkg is the folder that check programs written as
// relative or starting with "\\" are resolved against.
PrerequisiteContext Context64() {
    PrerequisiteContext context;
    context.is64BitWindows = true;
    context.systemFolder = L"C:\\windows\\system32";
    context.initCurrentDir = L"D:\\Pkg";
    return context;
}

// Runs with logging on and a fresh CheckState. The evaluation joins its log lines with CRLF, so
// these are made plain line breaks and the log is split into lines.
std::vector<std::wstring> Evaluate(Prerequisite& p, FakeComputer& computer,
                                   const PrerequisiteContext& context = Context64()) {
    CheckState state;
    EvaluatePrerequisite(p, true, context, computer, state);
    return Split(ReplaceAllNoCase(p.LogText, L"\r\n", L"\n"), L'\n');
}

// Makes a run that started. failureLines left empty means the program reported a pass. A list
// means it reported a failure, and its first line is the reason.
PrerequisiteProbe::CheckProgramRun Reported(std::optional<std::vector<std::wstring>> failure,
                                            unsigned long code = 0) {
    PrerequisiteProbe::CheckProgramRun run;
    run.started = true;
    run.exitCode = code;
    run.failureLines = std::move(failure);
    return run;
}

// check.exe exits with 7 but reports a pass. missing.exe is not known to the computer, so it
// cannot run, and the prerequisite fails in AND mode.
TEST(PrerequisiteEvaluation, AndModeStopsAtTheFirstFailure) {
    FakeComputer computer;
    computer.files[L"C:\\a.dll"] = L"1.0.0.0";
    computer.programs[L"D:\\Pkg\\check.exe"] = Reported(std::nullopt, 7);
    Prerequisite p;
    p.Name = L"Runtime";
    p.CheckPrograms = {L"\\check.exe", L"\\missing.exe"};
    p.FileTests = {L"C:\\a.dll>=2.0", L"C:\\a.dll"};
    p.RegistryTests = {ParseRegistryTest(L"Software\\X")};
    const std::vector<std::wstring> log = Evaluate(p, computer);
    EXPECT_TRUE(p.Failed);
    EXPECT_EQ(log, (std::vector<std::wstring>{
                       L"Checking Runtime",
                       L"All checks must be successful for this prerequisite to pass (AND mode).",
                       L"Success on RunCheckEXE: 'D:\\Pkg\\check.exe'. It reported that its checks passed. "
                       L"[Exit Code: 7]",
                       L"Failed RunCheckEXE: 'D:\\Pkg\\missing.exe'. Could not run this program.",
                       L"Prerequisite failed.",
                   }));
    // Check programs all run; after a failure no file or registry test does.
    EXPECT_EQ(computer.ran.size(), 2u);
    EXPECT_EQ(computer.fileLookups, 0);
    EXPECT_EQ(computer.registryLookups, 0);
    // The exit code of the first check program is kept. CheckPrograms entries are overwritten with
    // their resolved commands.
    EXPECT_EQ(p.FirstCheckExitCode, 7);
    EXPECT_EQ(p.CheckPrograms[0], L"D:\\Pkg\\check.exe");
}

// In OR mode a failed program is logged and evaluation continues. Once a.dll passes, the run
// stops: C:\\b.dll, which does not exist, never gets a log line.
TEST(PrerequisiteEvaluation, OrModeNeedsOnePassingTest) {
    FakeComputer computer;
    computer.files[L"C:\\a.dll"] = L"2.0.0.0";
    computer.programs[L"D:\\Pkg\\fail.exe"] = Reported(std::vector<std::wstring>{L"too old"}, 1);
    computer.programs[L"D:\\Pkg\\pass.exe"] = Reported(std::nullopt);

    Prerequisite failingProgram;
    failingProgram.Name = L"Or";
    failingProgram.Mode = 1;
    failingProgram.CheckPrograms = {L"fail.exe"};
    failingProgram.FileTests = {L"C:\\a.dll", L"C:\\b.dll"};
    const std::vector<std::wstring> log = Evaluate(failingProgram, computer);
    EXPECT_FALSE(failingProgram.Failed);
    EXPECT_EQ(log,
              (std::vector<std::wstring>{
                  L"Checking Or",
                  L"At least 1 check must be successful for this prerequisite to pass (OR mode).",
                  L"Failed RunCheckEXE: 'D:\\Pkg\\fail.exe'. It reported that its checks failed. Specific "
                  L"reason: too old [Exit Code: 1]",
                  L"Successful file check on 'C:\\a.dll'. The file did exist.",
                  L"Prerequisite passed.",
              }));

    // A check program that fails after one that passed does not undo the pass.
    Prerequisite passThenFail;
    passThenFail.Mode = 1;
    passThenFail.CheckPrograms = {L"pass.exe", L"fail.exe"};
    Evaluate(passThenFail, computer);
    EXPECT_FALSE(passThenFail.Failed);

    Prerequisite allFail;
    allFail.Mode = 1;
    allFail.FileTests = {L"C:\\b.dll", L"C:\\c.dll"};
    Evaluate(allFail, computer);
    EXPECT_TRUE(allFail.Failed);

    // With no tests of any kind, the default AND mode does not fail.
    Prerequisite empty;
    Evaluate(empty, computer);
    EXPECT_FALSE(empty.Failed);
}

// Only the first 18 file tests are evaluated. The 19th would fail, yet the prerequisite passes,
// and exactly 18 lookups occur.
TEST(PrerequisiteEvaluation, EntryLimits) {
    FakeComputer computer;
    computer.files[L"C:\\a.dll"] = L"1.0.0.0";
    Prerequisite p;
    p.FileTests.assign(18, L"C:\\a.dll");
    p.FileTests.push_back(L"C:\\missing.dll"); // the 19th is never evaluated
    Evaluate(p, computer);
    EXPECT_FALSE(p.Failed);
    EXPECT_EQ(computer.fileLookups, 18);

    // An empty entry ends the list, so missing.dll after it is never checked.
    Prerequisite stopped;
    stopped.FileTests = {L"C:\\a.dll", L"", L"C:\\missing.dll"};
    Evaluate(stopped, computer);
    EXPECT_FALSE(stopped.Failed);
}

// With the default view setting on 64-bit Windows, the 64-bit view is tried first and then the
// 32-bit one. The value exists only in View32, so the first attempt fails and the second passes.
// The empty Name leaves "Checking " with a trailing blank.
TEST(PrerequisiteEvaluation, RegistryViewsAndConditions) {
    FakeComputer computer;
    computer.values[{L"Software\\Rt|Version", RegistryView::View32}] = L"4.6";
    Prerequisite p;
    p.RegistryTests = {ParseRegistryTest(L"HKEY_LOCAL_MACHINE\\Software\\Rt<VALUE>Version<IF>>=4.5")};
    EXPECT_EQ(
        Evaluate(p, computer),
        (std::vector<std::wstring>{
            L"Checking ",
            L"All checks must be successful for this prerequisite to pass (AND mode).",
            L"Setting registry view to 64-bit.",
            L"Failed on registry value: 'Version' in 'HKEY_LOCAL_MACHINE\\Software\\Rt'. The value does not "
            L"exist. The function return code was '2'",
            L"Setting registry view to 32-bit.",
            L"Success on registry value: 'Version' in 'HKEY_LOCAL_MACHINE\\Software\\Rt'. The content of "
            L"this value was '4.6' and needed to be greater than or equal to '4.5'",
            L"Prerequisite passed.",
        }));

    Prerequisite only64 = p;
    only64.LogText.clear();
    // RegistryView 1 limits the test to the 64-bit view, where the value is absent.
    only64.RegistryView = 1;
    Evaluate(only64, computer);
    EXPECT_TRUE(only64.Failed);

    // On 32-bit Windows the test still passes, and the switch to the 32-bit view is not logged.
    PrerequisiteContext on32 = Context64();
    on32.is64BitWindows = false;
    Prerequisite one = p;
    one.LogText.clear();
    const std::vector<std::wstring> log = Evaluate(one, computer, on32);
    EXPECT_FALSE(one.Failed);
    EXPECT_EQ(std::count(log.begin(), log.end(), L"Setting registry view to 32-bit."), 0);
}

TEST(PrerequisiteEvaluation, OrGreaterKeys) {
    FakeComputer computer;
    computer.keys.insert({L"Software\\Rt\\v4.1", RegistryView::View64});
    Prerequisite p;
    p.RegistryView = 1;
    p.RegistryTests = {ParseRegistryTest(L"HKEY_LOCAL_MACHINE\\Software\\Rt\\v3.5[ORGREATER]")};
    const std::vector<std::wstring> log = Evaluate(p, computer);
    EXPECT_FALSE(p.Failed);
    EXPECT_EQ(std::vector<std::wstring>(log.begin() + 3, log.end()),
              (std::vector<std::wstring>{
                  L"[ORGREATER] found for: 'HKEY_LOCAL_MACHINE\\Software\\Rt\\v3.5[ORGREATER]'.",
                  L"Checking possible key: 'HKEY_LOCAL_MACHINE\\Software\\Rt\\v3.5'. The key does not exist.",
                  L"Now checking up to: 'HKEY_LOCAL_MACHINE\\Software\\Rt\\v22.25'.",
                  L"Checking possible key: 'HKEY_LOCAL_MACHINE\\Software\\Rt\\v4.1'. The key DOES exist.",
                  L"Success on registry key: 'HKEY_LOCAL_MACHINE\\Software\\Rt\\v3.5[ORGREATER]'. The key "
                  L"does exist.",
                  L"Prerequisite passed.",
              }));
}

// kernel32.dll is visible only with redirection off. The default SysFolderMode fails in the 32-bit
// folder, then turns redirection off, retries, passes and turns redirection back on.
TEST(PrerequisiteEvaluation, SystemFolderTestsRetryInTheOtherFolder) {
    FakeComputer computer;
    computer.files64[L"C:\\windows\\system32\\kernel32.dll"] = L"10.0.0.0";
    Prerequisite p;
    p.FileTests = {L"C:\\windows\\system32\\kernel32.dll"};
    const std::vector<std::wstring> log = Evaluate(p, computer);
    EXPECT_FALSE(p.Failed);
    EXPECT_FALSE(computer.disabled) << "redirection is put back";
    EXPECT_EQ(
        std::vector<std::wstring>(log.begin() + 2, log.end()),
        (std::vector<std::wstring>{
            L"32-bit system folder will be used. (Line: C:\\windows\\system32\\kernel32.dll)",
            L"Failed file check on 'C:\\windows\\system32\\kernel32.dll'. File could not be found / does not "
            L"exist.",
            L"Attempting re-try of file condition in 64-bit system folder.",
            L"64-bit filesystem redirection is off.",
            L"Successful file check on 'C:\\windows\\system32\\kernel32.dll'. The file did exist.",
            L"64-bit filesystem redirection is on.",
            L"Prerequisite passed.",
        }));

    Prerequisite noRetry = p;
    noRetry.LogText.clear();
    // SysFolderMode 0 turns off the retry, so the first failure stands.
    noRetry.SysFolderMode = 0;
    Evaluate(noRetry, computer);
    EXPECT_TRUE(noRetry.Failed);

    Prerequisite token;
    token.FileTests = {L"<SYSTEMFOLDER64BIT>\\kernel32.dll>=6.0"};
    Evaluate(token, computer);
    EXPECT_FALSE(token.Failed);

    // On a 32-bit OS a test using the 64-bit system folder token is skipped and does not fail the
    // prerequisite.
    PrerequisiteContext on32 = Context64();
    on32.is64BitWindows = false;
    Prerequisite ignored;
    ignored.SysFolderMode = 0;
    ignored.FileTests = {L"<SYSTEMFOLDER64BIT>\\kernel32.dll"};
    const std::vector<std::wstring> ignoredLog = Evaluate(ignored, computer, on32);
    EXPECT_FALSE(ignored.Failed);
    EXPECT_EQ(ignoredLog[2],
              L"This is a 32-bit OS which does not have a 64-bit system folder. This file condition will be "
              L"ignored.");
}

// When redirection cannot be switched, the evaluation returns a message for the user and also
// writes an error line to the log.
TEST(PrerequisiteEvaluation, RedirectionThatCannotBeSwitchedEndsTheRun) {
    FakeComputer computer;
    computer.refuseRedirection = true;
    Prerequisite p;
    p.FileTests = {L"<SYSTEMFOLDER64BIT>\\kernel32.dll"};
    CheckState state;
    const PrerequisiteEvaluation evaluation = EvaluatePrerequisite(p, true, Context64(), computer, state);
    EXPECT_EQ(evaluation.redirectionFailure,
              L"Error: This installer will not work on your computer. Reason: 64-bit filesystem redirection "
              L"could not be disabled on your computer.");
    EXPECT_NE(p.LogText.find(L"ERROR: 64-bit redirection could not be disabled."), std::wstring::npos);
}

// The second failure line "14.0" becomes DownloaderAccessVersion and is shown as IU/WEB Access
// Ver. extraLines follow the program line. plain.txt has no version, so "=1.0" fails. The wildcard
// resolves to rt90.dll, which fails !=9.0. Special flag 3 sets AccessTrustedLocationWanted. Every
// check fails, so OR mode fails.
TEST(PrerequisiteEvaluation, VersionsWildcardsAndSpecialFlags) {
    FakeComputer computer;
    computer.files[L"C:\\lib\\rt90.dll"] = L"9.0.0.0";
    computer.files[L"C:\\lib\\rt80.dll"] = L"8.0.0.0";
    computer.files[L"C:\\lib\\plain.txt"] = L"";
    PrerequisiteProbe::CheckProgramRun run = Reported(std::vector<std::wstring>{L"missing", L"14.0"}, 3);
    run.extraLines = std::vector<std::wstring>{L"extra one", L"extra two"};
    computer.programs[L"D:\\Pkg\\check.exe"] = run;

    Prerequisite p;
    p.Mode = 1;
    p.SpecialFlag = 3;
    p.CheckPrograms = {L"check.exe"};
    p.FileTests = {L"C:\\lib\\plain.txt=1.0", L"C:\\lib\\*rt*.dll!=9.0"};
    CheckState state;
    EvaluatePrerequisite(p, true, Context64(), computer, state);
    const std::vector<std::wstring> log = Split(ReplaceAllNoCase(p.LogText, L"\r\n", L"\n"), L'\n');
    EXPECT_TRUE(p.Failed);
    EXPECT_EQ(
        std::vector<std::wstring>(log.begin() + 2, log.end()),
        (std::vector<std::wstring>{
            L"Failed RunCheckEXE: 'D:\\Pkg\\check.exe'. It reported that its checks failed. Specific reason: "
            L"missing [Exit Code: 3] [IU/WEB Access Ver: 14.0]",
            L"extra one",
            L"extra two",
            L"Failed file check on 'C:\\lib\\plain.txt'. Could not get the file's version info.",
            L"Failed file check on 'C:\\lib\\rt90.dll'. Its reported version was '9.0.0.0' but needed to NOT "
            L"have a version of '9.0'",
            L"Special Flag 3 encountered - Will add Access Trusted Location info to registry during install",
            L"Prerequisite failed.",
        }));
    EXPECT_TRUE(state.AccessTrustedLocationWanted);
    EXPECT_EQ(state.DownloaderAccessVersion, L"14.0");

    // Evaluated alone (after an install attempt), a prerequisite writes no text.
    Prerequisite quiet;
    quiet.FileTests = {L"C:\\lib\\rt80.dll>=8.0"};
    EvaluatePrerequisite(quiet, false, Context64(), computer, state);
    EXPECT_FALSE(quiet.Failed);
    EXPECT_EQ(quiet.LogText, L"");
}

} // namespace
} // namespace zev
