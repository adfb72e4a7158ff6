/*
 * Unit tests for building undo statements, which are the SETKEYVALUE, DELETEVALUE, CREATEKEY and
 * DELETEKEY lines that restore registry state. They also test StatementValue, which reads a
 * statement's data and type back into a stored value. RestoreValueStatement writes plain text
 * where that reads back exactly, and hex bytes with a typed HEX type otherwise. The round-trip
 * tests feed its output through ParseRegistryLine and StatementValue to show the old value comes
 * back unchanged.
 */
#include <gtest/gtest.h>

#include "definition/registry_statements.h"
#include "system/registry_undo.h"

namespace zev {
namespace {

// The key shared by the tests that use the 32-bit view tag.
constexpr wchar_t kKey[] = L"HKEY_CURRENT_USER\\Software\\X";

// No old value gives a DELETEVALUE. A string whose type matches what TextValue would choose goes
// as bare text, and an empty one leaves nothing after <TO>. A DWORD goes as signed decimal with
// <TYPE>DWORD, so 0xFFFFFFFE is written -2. Everything else takes the hex form: other types, a
// type the percent rule would not restore ("50%%" stored as String), edge spaces, markers, line
// breaks, a missing NUL, or a wrong-length DWORD. HEX(n) then carries the stored type written in
// hex.
TEST(RegistryUndo, RestoreStatementsByOldValue) {
    const std::wstring set = L"SETKEYVALUE:[32BIT]HKEY_CURRENT_USER\\Software\\X<VALUE>V<TO>";
    const struct {
        std::optional<StoredValue> old;
        std::wstring statement;
    } cases[] = {
        {std::nullopt, L"DELETEVALUE:[32BIT]HKEY_CURRENT_USER\\Software\\X<VALUE>V"},
        {TextValue(L"C:\\Old"), set + L"C:\\Old"},
        {TextValue(L""), set},
        {TextValue(L"%SystemRoot%\\x"), set + L"%SystemRoot%\\x"},
        {DwordValue(7), set + L"7<TYPE>DWORD"},
        {DwordValue(0xFFFFFFFE), set + L"-2<TYPE>DWORD"},
        // What the plain text form would not give back exactly is written in the typed form.
        {StoredValue{regtype::Binary, {0x00, 0xAB, 0x10}}, set + L"00AB10<TYPE>HEX(3)"},
        {StoredValue{regtype::Qword, {1, 0, 0, 0, 0, 0, 0, 0}}, set + L"0100000000000000<TYPE>HEX(B)"},
        {StringValue(regtype::MultiString, L"a"), set + L"61000000<TYPE>HEX(7)"},
        {StringValue(regtype::ExpandString, L"no percent"),
         set + L"6E006F002000700065007200630065006E0074000000<TYPE>HEX(2)"},
        {StringValue(regtype::String, L"50%%"), set + L"3500300025002500"
                                                      L"0000<TYPE>HEX(1)"},
        {TextValue(L" padded"), set + L"200070006100640064006500640000"
                                      L"00<TYPE>HEX(1)"},
        {TextValue(L"a<IF>b"), set + L"61003C00490046003E0062000000<TYPE>HEX(1)"},
        {TextValue(L"two\r\nlines"), set + L"740077006F000D000A006C0069006E00650073000000<TYPE>HEX(1)"},
        {StoredValue{regtype::String, {'A', 0}}, set + L"4100<TYPE>HEX(1)"}, // no terminating NUL
        {StoredValue{regtype::Dword, {1, 2}}, set + L"0102<TYPE>HEX(4)"},
        {StoredValue{regtype::None, {}}, set + L"<TYPE>HEX(0)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RestoreValueStatement(L"[32BIT]", kKey, L"V", c.old), c.statement);
}

// Every undo statement, read back as a statement, writes exactly the old value.
TEST(RegistryUndo, RestoreStatementsRoundTrip) {
    // One value for each path of RestoreValueStatement: plain and empty text, expandable text,
    // DWORD edges, binary including empty, QWORD, multi-string, a type mismatch, a trailing space,
    // an embedded marker and a non-ASCII character.
    const StoredValue values[] = {
        TextValue(L"C:\\Program Files\\Old"),
        TextValue(L""),
        TextValue(L"%TEMP%\\x"),
        DwordValue(0),
        DwordValue(0x80000000),
        StoredValue{regtype::Binary, {0xDE, 0xAD, 0xBE, 0xEF}},
        StoredValue{regtype::Binary, {}},
        StoredValue{regtype::Qword, {1, 2, 3, 4, 5, 6, 7, 8}},
        StringValue(regtype::MultiString, L"one"),
        StringValue(regtype::ExpandString, L"plain"),
        TextValue(L"trailing "),
        TextValue(L"x<TYPE>DWORD"),
        TextValue(L"\x263A smile"),
    };
    // Each undo line must parse as exactly one SETKEYVALUE with the given view, key and name and
    // no condition. StatementValue must then rebuild an equal StoredValue from its data and type.
    for (const StoredValue& value : values) {
        const std::wstring undo = RestoreValueStatement(L"[64BIT]", L"HKEY_LOCAL_MACHINE\\K", L"Name", value);
        const RegistryLineResult parsed = ParseRegistryLine(undo);
        ASSERT_EQ(parsed.statements.size(), 1u) << undo;
        const RegistryStatement& st = parsed.statements[0];
        EXPECT_EQ(st.kind, RegistryStatementKind::SetKeyValue);
        EXPECT_EQ(st.view, 64);
        EXPECT_EQ(st.key, L"HKEY_LOCAL_MACHINE\\K");
        EXPECT_EQ(st.valueName, L"Name");
        EXPECT_EQ(st.condition, kNoConditionMark);
        EXPECT_EQ(StatementValue(st.data, st.type), value) << undo;
    }
}

// Old text that holds a statement keyword or marker would be read as a further statement, or would end
// the data early: it goes in the typed form, and the line reads back as the one statement it is.
TEST(RegistryUndo, OldTextThatReadsLikeAStatement) {
    // Keywords and markers appear here in mixed letter case, because the parser matches them in
    // any case.
    const std::wstring texts[] = {
        L"x DELETEKEY:HKEY_CURRENT_USER\\Software\\Keep",
        L"createkey:HKEY_LOCAL_MACHINE\\Software\\New",
        L"DeleteValue:HKEY_CURRENT_USER\\Software\\A<VALUE>B",
        L"again SETKEYVALUE:HKEY_CURRENT_USER\\A<VALUE>B<TO>C",
        L"a<VALUE>b",
        L"a<to>b",
        L"x<USING>C:\\f.txt",
        L"7<LineNum>2",
    };
    for (const std::wstring& text : texts) {
        const std::wstring undo = RestoreValueStatement(L"[32BIT]", kKey, L"V", TextValue(text));
        EXPECT_EQ(undo, L"SETKEYVALUE:[32BIT]HKEY_CURRENT_USER\\Software\\X<VALUE>V<TO>" +
                            HexBytes(TextValue(text).data) + L"<TYPE>HEX(1)");
        const RegistryLineResult parsed = ParseRegistryLine(undo);
        ASSERT_EQ(parsed.statements.size(), 1u) << std::string(undo.begin(), undo.end());
        EXPECT_EQ(StatementValue(parsed.statements[0].data, parsed.statements[0].type), TextValue(text));
    }
}

// Each saved value gets its own SETKEYVALUE in the order given, with the empty name written as an
// empty <VALUE>. The CREATEKEY for the key comes last in the returned list.
TEST(RegistryUndo, DeletedKeyComesBackBeforeItsValues) {
    const std::vector<std::wstring> undo = RestoreKeyStatements(
        L"[64BIT]", L"HKEY_LOCAL_MACHINE\\K\\Old", {{L"", TextValue(L"d")}, {L"N", DwordValue(5)}});
    const std::vector<std::wstring> expected = {
        L"SETKEYVALUE:[64BIT]HKEY_LOCAL_MACHINE\\K\\Old<VALUE><TO>d",
        L"SETKEYVALUE:[64BIT]HKEY_LOCAL_MACHINE\\K\\Old<VALUE>N<TO>5<TYPE>DWORD",
        L"CREATEKEY:[64BIT]HKEY_LOCAL_MACHINE\\K\\Old",
    };
    EXPECT_EQ(undo, expected);
    EXPECT_EQ(DeleteKeyStatement(L"[32BIT]", L"HKEY_LOCAL_MACHINE\\A"),
              L"DELETEKEY:[32BIT]HKEY_LOCAL_MACHINE\\A");
}

// Type names are read in any letter case. DWORD data is read as a statement number, STRING goes
// through TextValue, and HEX(n) data is read as pairs of hex digits in either case. An odd digit
// count, a non-hex digit, a type name it does not take such as QWORD, an empty HEX(), or a DWORD
// above 32 bits gives nullopt. The n in HEX(n) is read and written in hex.
TEST(RegistryUndo, StatementValues) {
    EXPECT_EQ(StatementValue(L"&H10", L"DWORD"), DwordValue(16));
    EXPECT_EQ(StatementValue(L"x", L"string"), TextValue(L"x"));
    EXPECT_EQ(StatementValue(L"0A0b", L"hex(3)"), (StoredValue{regtype::Binary, {0x0A, 0x0B}}));
    EXPECT_EQ(StatementValue(L"0A0", L"HEX(3)"), std::nullopt);
    EXPECT_EQ(StatementValue(L"0G", L"HEX(3)"), std::nullopt);
    EXPECT_EQ(StatementValue(L"1", L"QWORD"), std::nullopt);
    EXPECT_EQ(StatementValue(L"1", L"HEX()"), std::nullopt);
    EXPECT_EQ(StatementValue(L"99999999999", L"DWORD"), std::nullopt);
    EXPECT_EQ(ReadTypedFormType(L"HEX(FFFF0000)"), 0xFFFF0000u);
    EXPECT_EQ(TypedFormType(0x20), L"HEX(20)");
}

} // namespace
} // namespace zev
