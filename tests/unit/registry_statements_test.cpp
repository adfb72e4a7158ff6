/*
 * Unit tests for the parser that turns definition-file lines into registry statements.
 * ParseRegistryLine reads one line into statements and flags a SETKEYVALUE whose markers are
 * missing or out of order. ParseRegistrySection runs it over many lines, files each statement into
 * the list for its kind and counts the malformed ones. UninstallRegistryStatements cuts
 * keyword-led text out of uninstall lines. The tests check every field the parser fills, the view
 * tags, and the order kept within each list.
 */
#include <gtest/gtest.h>

#include "core/text.h"
#include "definition/registry_statements.h"

namespace zev {
namespace {

using Lines = std::vector<std::wstring>;

using Kind = RegistryStatementKind;

// Keywords are found in any letter case anywhere in the line, and text before them is ignored. A
// [64BIT] or [32BIT] tag after the colon sets view to 64 or 32, with spaces around it and the key
// trimmed. An unknown tag such as [16BIT] is not taken, stays part of the key, and leaves view at
// 0.
TEST(RegistryStatements, KeyStatementsTakeTheirViewTag) {
    const struct {
        const wchar_t* line;
        Kind kind;
        const wchar_t* key;
        int view;
    } cases[] = {
        {L"CREATEKEY:HKEY_LOCAL_MACHINE\\Software\\A\\B", Kind::CreateKey,
         L"HKEY_LOCAL_MACHINE\\Software\\A\\B", 0},
        {L"  createkey: [64bit]  HKEY_CURRENT_USER\\Software\\X ", Kind::CreateKey,
         L"HKEY_CURRENT_USER\\Software\\X", 64},
        {L"note DELETEKEY:[32BIT]Software\\Y", Kind::DeleteKey, L"Software\\Y", 32},
        {L"DELETEKEY: [16BIT]HKEY_USERS\\Z", Kind::DeleteKey, L"[16BIT]HKEY_USERS\\Z", 0},
    };
    for (const auto& c : cases) {
        const RegistryLineResult parsed = ParseRegistryLine(c.line);
        ASSERT_EQ(parsed.statements.size(), 1u) << c.line;
        EXPECT_EQ(parsed.statements[0].kind, c.kind);
        EXPECT_EQ(parsed.statements[0].key, c.key);
        EXPECT_EQ(parsed.statements[0].view, c.view);
    }
}

// The key is the trimmed text before <VALUE> and the name is the trimmed text after it, with
// "(Default)" giving the empty name. Without the marker no statement is made, yet the line is not
// flagged as malformed.
TEST(RegistryStatements, DeleteValueNeedsValueMarker) {
    const struct {
        const wchar_t* line;
        bool taken;
        const wchar_t* key;
        const wchar_t* name;
        int view;
    } cases[] = {
        {L"DELETEVALUE:HKEY_CURRENT_USER\\Software\\X<VALUE> Path ", true, L"HKEY_CURRENT_USER\\Software\\X",
         L"Path", 0},
        {L"DELETEVALUE:[64BIT]HKEY_LOCAL_MACHINE\\X <value>(Default)", true, L"HKEY_LOCAL_MACHINE\\X", L"",
         64},
        {L"DELETEVALUE:HKEY_LOCAL_MACHINE\\X Path", false, L"", L"", 0},
    };
    for (const auto& c : cases) {
        const RegistryLineResult parsed = ParseRegistryLine(c.line);
        EXPECT_FALSE(parsed.malformedSetKeyValue);
        ASSERT_EQ(parsed.statements.size(), c.taken ? 1u : 0u) << c.line;
        if (!c.taken)
            continue;
        EXPECT_EQ(parsed.statements[0].kind, Kind::DeleteValue);
        EXPECT_EQ(parsed.statements[0].key, c.key);
        EXPECT_EQ(parsed.statements[0].valueName, c.name);
        EXPECT_EQ(parsed.statements[0].view, c.view);
    }
}

// Fields not given keep their defaults: type STRING, condition kNoConditionMark, no using file and
// line number 1. Markers match in any letter case. Key and name are trimmed, "(default)" becomes
// the empty name, and the type is trimmed and upper-cased, so " dword " gives "DWORD". <USING> and
// <LINENUM> end the condition.
TEST(RegistryStatements, SetKeyValueFields) {
    const struct {
        const wchar_t* line;
        const wchar_t* key;
        int view;
        const wchar_t* name;
        const wchar_t* data;
        const wchar_t* type;
        const wchar_t* condition;
        const wchar_t* usingFile;
        int lineNumber;
    } cases[] = {
        {L"SETKEYVALUE:HKEY_CURRENT_USER\\Software\\X<VALUE>Path<TO>C:\\App",
         L"HKEY_CURRENT_USER\\Software\\X", 0, L"Path", L"C:\\App", L"STRING", kNoConditionMark, L"", 1},
        {L"SETKEYVALUE: [64BIT] HKLM\\K <VALUE> (default) <TO>  <TYPE> dword ", L"HKLM\\K", 64, L"", L"",
         L"DWORD", kNoConditionMark, L"", 1},
        {L"setkeyvalue:K<value>N<to>&H10<type>DWORD<if><NOTEXIST>", L"K", 0, L"N", L"&H10", L"DWORD",
         L"<NOTEXIST>", L"", 1},
        {L"SETKEYVALUE:K<VALUE>N<TO>new<IF>old <USING> C:\\v.txt <LINENUM> 3", L"K", 0, L"N", L"new",
         L"STRING", L"old", L"C:\\v.txt", 3},
        {L"SETKEYVALUE:K<VALUE>N<TO>d<TYPE>STRING<IF>x<USING>C:\\v.txt", L"K", 0, L"N", L"d", L"STRING", L"x",
         L"C:\\v.txt", 1},
        // An "<IF>" before "<TYPE>" leaves the type at STRING; the condition runs on.
        {L"SETKEYVALUE:K<VALUE>N<TO>d<IF>c<TYPE>DWORD", L"K", 0, L"N", L"d", L"STRING", L"c<TYPE>DWORD", L"",
         1},
        // A "<TO>" in the value name does not count: the first one after "<VALUE>" does.
        {L"SETKEYVALUE:K<VALUE>N<TO>a<TO>b", L"K", 0, L"N", L"a<TO>b", L"STRING", kNoConditionMark, L"", 1},
    };
    for (const auto& c : cases) {
        const RegistryLineResult parsed = ParseRegistryLine(c.line);
        ASSERT_EQ(parsed.statements.size(), 1u) << c.line;
        const RegistryStatement& st = parsed.statements[0];
        EXPECT_EQ(st.kind, Kind::SetKeyValue);
        EXPECT_EQ(st.key, c.key) << c.line;
        EXPECT_EQ(st.view, c.view) << c.line;
        EXPECT_EQ(st.valueName, c.name) << c.line;
        EXPECT_EQ(st.data, c.data) << c.line;
        EXPECT_EQ(st.type, c.type) << c.line;
        EXPECT_EQ(st.condition, c.condition) << c.line;
        EXPECT_EQ(st.usingFile, c.usingFile) << c.line;
        EXPECT_EQ(st.lineNumber, c.lineNumber) << c.line;
        // The statement keeps the whole trimmed line as its text.
        EXPECT_EQ(st.text, Trim(c.line)) << c.line;
    }
}

// A SETKEYVALUE needs <VALUE> with a later <TO>. A missing marker, <TO> ahead of the keyword, or
// <TO> ahead of <VALUE> each set the flag and produce no statement.
TEST(RegistryStatements, MalformedSetKeyValueIsReportedAndDropped) {
    for (const wchar_t* line :
         {L"SETKEYVALUE:HKEY_LOCAL_MACHINE\\X<TO>1", L"SETKEYVALUE:HKEY_LOCAL_MACHINE\\X<VALUE>N",
          L"<TO>x SETKEYVALUE:K<VALUE>N", L"SETKEYVALUE:K<TO>d<VALUE>N"}) {
        const RegistryLineResult parsed = ParseRegistryLine(line);
        EXPECT_TRUE(parsed.malformedSetKeyValue) << line;
        EXPECT_TRUE(parsed.statements.empty()) << line;
    }
}

// Blank lines make nothing, and the bad SETKEYVALUE is counted and left out. Each kind keeps its
// lines' order in its own list, so the CREATEKEY lists stay A then B despite the statements
// between them.
TEST(RegistryStatements, SectionKeepsDefinitionOrderPerList) {
    const RegistrySectionResult result = ParseRegistrySection(Lines{
        L"CREATEKEY:HKEY_LOCAL_MACHINE\\A",
        L"",
        L"SETKEYVALUE:K<VALUE>1<TO>x",
        L"SETKEYVALUE:bad",
        L"CREATEKEY:HKEY_LOCAL_MACHINE\\B",
        L"DELETEVALUE:K<VALUE>v",
        L"DELETEKEY:K\\Old",
        L"SETKEYVALUE:K<VALUE>2<TO>y",
    });
    EXPECT_EQ(result.malformedSetKeyValues, 1);
    ASSERT_EQ(result.lists.CreateKeyList.size(), 2u);
    EXPECT_EQ(result.lists.CreateKeyList[0].key, L"HKEY_LOCAL_MACHINE\\A");
    EXPECT_EQ(result.lists.CreateKeyList[1].key, L"HKEY_LOCAL_MACHINE\\B");
    ASSERT_EQ(result.lists.SetKeyValueList.size(), 2u);
    EXPECT_EQ(result.lists.SetKeyValueList[0].valueName, L"1");
    EXPECT_EQ(result.lists.SetKeyValueList[1].valueName, L"2");
    EXPECT_EQ(result.lists.DeleteValueList.size(), 1u);
    EXPECT_EQ(result.lists.DeleteKeyList.size(), 1u);
}

// Every keyword hit is kept from the keyword to the end of its line. The third line therefore
// gives two overlapping statements, and a line without a keyword gives nothing. Within one line
// the results do not follow position: the later SETKEYVALUE is listed before the CREATEKEY.
TEST(RegistryStatements, UninstallSectionKeepsEachKeywordToTheLineEnd) {
    const std::vector<std::wstring> statements = UninstallRegistryStatements(Lines{
        L"remove: DELETEKEY:HKEY_CURRENT_USER\\Software\\X",
        L"just a note",
        L"CREATEKEY:K SETKEYVALUE:K<VALUE>v<TO>1",
    });
    const std::vector<std::wstring> expected = {
        L"DELETEKEY:HKEY_CURRENT_USER\\Software\\X",
        L"SETKEYVALUE:K<VALUE>v<TO>1",
        L"CREATEKEY:K SETKEYVALUE:K<VALUE>v<TO>1",
    };
    EXPECT_EQ(statements, expected);
}

} // namespace
} // namespace zev
