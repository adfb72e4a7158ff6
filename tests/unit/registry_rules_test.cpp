/*
 * Unit tests for the registry rule helpers: splitting a root off a key path, reading statement
 * numbers, key prefixes and parents, view texts, write conditions, using-file lines, and building
 * and reading stored values. Each test runs a table of inputs through one helper and streams the
 * input into the failure message so a failing row can be named.
 */
#include <gtest/gtest.h>

#include "system/registry_rules.h"
#include "system/registry_value.h"

namespace zev {
namespace {

// A key with no recognised root falls back to HKEY_LOCAL_MACHINE with the whole text as subkey.
// The root is matched in any letter case and its name comes back in upper case. Text before a root
// name is dropped, so "junk HKEY_CURRENT_USER\\A" gives the subkey "A".
TEST(RegistryRules, RootIsSplitOffTheKey) {
    const struct {
        const wchar_t* key;
        RegistryRoot root;
        const wchar_t* rootName;
        const wchar_t* subKey;
    } cases[] = {
        {L"HKEY_LOCAL_MACHINE\\Software\\Maker", RegistryRoot::LocalMachine, L"HKEY_LOCAL_MACHINE",
         L"Software\\Maker"},
        {L"hkey_current_user\\Software\\X", RegistryRoot::CurrentUser, L"HKEY_CURRENT_USER", L"Software\\X"},
        {L"HKEY_CLASSES_ROOT\\.abc", RegistryRoot::ClassesRoot, L"HKEY_CLASSES_ROOT", L".abc"},
        {L"HKEY_USERS\\.DEFAULT\\X", RegistryRoot::Users, L"HKEY_USERS", L".DEFAULT\\X"},
        {L"Software\\NoRoot", RegistryRoot::LocalMachine, L"HKEY_LOCAL_MACHINE", L"Software\\NoRoot"},
        {L"junk HKEY_CURRENT_USER\\A", RegistryRoot::CurrentUser, L"HKEY_CURRENT_USER", L"A"},
    };
    for (const auto& c : cases) {
        const RegistryKeyPath path = SplitRegistryRoot(c.key);
        EXPECT_EQ(path.root, c.root) << c.key;
        EXPECT_EQ(path.rootName, c.rootName) << c.key;
        EXPECT_EQ(path.subKey, c.subKey) << c.key;
    }
}

// Leading spaces are skipped and reading stops at the first non-digit, so "  17abc" gives 17.
// Empty or non-numeric text gives 0, not nullopt. "&H" starts hex digits, negatives wrap into 32
// bits (-1 gives 0xFFFFFFFF), and anything above 0xFFFFFFFF gives nullopt. Fractions round half to
// even: 2.5 gives 2 and 3.5 gives 4.
TEST(RegistryRules, StatementNumbers) {
    const struct {
        const wchar_t* text;
        std::optional<std::uint32_t> number;
    } cases[] = {
        {L"42", 42u},
        {L"  17abc", 17u},
        {L"", 0u},
        {L"x", 0u},
        {L"&H1F", 0x1Fu},
        {L" &hff", 0xFFu},
        {L"&HFFFFFFFF", 0xFFFFFFFFu},
        {L"&H100000000", std::nullopt},
        {L"-1", 0xFFFFFFFFu},
        {L"-2147483648", 0x80000000u},
        {L"4294967295", 0xFFFFFFFFu},
        {L"4294967296", std::nullopt},
        {L"2.5", 2u},
        {L"3.5", 4u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatementNumber(c.text), c.number) << c.text;
}

// Prefixes run from the top key down and end with the key itself. A key with no backslash has an
// empty parent and is its own leaf.
TEST(RegistryRules, KeyPrefixesAndParents) {
    EXPECT_EQ(KeyPrefixes(L"Software\\A\\B"),
              (std::vector<std::wstring>{L"Software", L"Software\\A", L"Software\\A\\B"}));
    EXPECT_EQ(KeyPrefixes(L"Top"), (std::vector<std::wstring>{L"Top"}));
    EXPECT_EQ(SplitParentKey(L"Software\\A\\B"),
              std::make_pair(std::wstring(L"Software\\A"), std::wstring(L"B")));
    EXPECT_EQ(SplitParentKey(L"Top"), std::make_pair(std::wstring(), std::wstring(L"Top")));
}

TEST(RegistryRules, ViewTexts) {
    EXPECT_EQ(ViewTag(RegistryView::View64), L"[64BIT]");
    EXPECT_EQ(ViewTag(RegistryView::View32), L"[32BIT]");
    EXPECT_EQ(ViewLogSuffix(RegistryView::View64), L" [64-bit registry]");
    EXPECT_EQ(ViewLogSuffix(RegistryView::View32), L" [32-bit registry]");
}

// <NOTEXIST> and <EXIST>, in any letter case, test only whether a value is present. Any other
// condition needs a current value whose comparable text contains it, ignoring case. A hex
// condition is read as its number first: "&H4D2" is 1234 and matches, and "-1" matches 0xFFFFFFFF
// through its decimal text.
TEST(RegistryRules, Conditions) {
    const std::optional<StoredValue> none;
    const std::optional<StoredValue> text = TextValue(L"Version 4.2 Pro");
    const std::optional<StoredValue> number = DwordValue(1234);
    const std::optional<StoredValue> negative = DwordValue(0xFFFFFFFF);
    const std::optional<StoredValue> binary = StoredValue{regtype::Binary, {1, 2}};
    const struct {
        const wchar_t* condition;
        ValueKind kind;
        // A reference to one of the optionals above, so the table must not outlive them.
        const std::optional<StoredValue>& current;
        bool writes;
    } cases[] = {
        {L"<NOTEXIST>", ValueKind::Text, none, true},
        {L"<notexist>", ValueKind::Number, number, false},
        {L"<EXIST>", ValueKind::Text, none, false},
        {L"<Exist>", ValueKind::Text, text, true},
        {L"4.2", ValueKind::Text, text, true},
        {L"version 4.2 pro", ValueKind::Text, text, true},
        {L"5.0", ValueKind::Text, text, false},
        {L"anything", ValueKind::Text, none, false},
        {L"1234", ValueKind::Number, number, true},
        {L"&H4D2", ValueKind::Number, number, true},
        {L"23", ValueKind::Number, number, true}, // its decimal text contains "23"
        {L"99", ValueKind::Number, number, false},
        {L"-1", ValueKind::Number, negative, true},
        {L"12", ValueKind::Text, number, true}, // a number's decimal text for a text condition
        // A value of another type exists, but no text or number matches it.
        {L"<NOTEXIST>", ValueKind::Text, binary, false},
        {L"<EXIST>", ValueKind::Text, binary, true},
        {L"", ValueKind::Text, binary, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConditionAllowsWrite(c.condition, c.kind, c.current), c.writes) << c.condition;
}

// The line number is one-based. 0 clamps to the first line and numbers past the end clamp to the
// last line. The chosen line is trimmed, and an empty file gives empty text.
TEST(RegistryRules, UsingFileLine) {
    const std::vector<std::wstring> lines = {L" first ", L"second", L"  third"};
    EXPECT_EQ(UsingFileLine(lines, 1), L"first");
    EXPECT_EQ(UsingFileLine(lines, 2), L"second");
    EXPECT_EQ(UsingFileLine(lines, 9), L"third");
    EXPECT_EQ(UsingFileLine(lines, 0), L"first");
    EXPECT_EQ(UsingFileLine({}, 1), L"");
}

// Only a pair of percent signs makes an expandable string; a lone percent stays a plain string. A
// DWORD is stored as four little-endian bytes, so 0x01020304 becomes 4, 3, 2, 1.
TEST(RegistryValues, TextTypeFollowsThePercentRule) {
    EXPECT_EQ(TextValue(L"%ProgramFiles%\\App").type, regtype::ExpandString);
    EXPECT_EQ(TextValue(L"100% sure").type, regtype::String);
    EXPECT_EQ(TextValue(L"a%b%").type, regtype::ExpandString);
    // UTF-16 bytes with one terminating NUL.
    EXPECT_EQ(TextValue(L"Ab").data, (std::vector<std::uint8_t>{'A', 0, 'b', 0, 0, 0}));
    EXPECT_EQ(StringData(TextValue(L"Ab")), L"Ab");
    EXPECT_EQ(DwordValue(0x01020304).data, (std::vector<std::uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(DwordData(DwordValue(0xDEADBEEF)), 0xDEADBEEFu);
}

// Strings stop at their first NUL and a multi-string gives its first string. DWORD and QWORD give
// unsigned decimal text. A number with the wrong byte count, and binary data, give empty text, so
// no condition text can match them.
TEST(RegistryValues, ComparableText) {
    const auto bytes = [](std::initializer_list<std::uint8_t> list) {
        return std::vector<std::uint8_t>(list);
    };
    const struct {
        const char* what;
        StoredValue value;
        const wchar_t* text;
    } cases[] = {
        {"string cut at its NUL", StringValue(regtype::String, std::wstring(L"5.1\0junk", 8)), L"5.1"},
        {"expandable string stays unexpanded", StringValue(regtype::ExpandString, L"%TEMP%"), L"%TEMP%"},
        {"first string of a multi-string",
         {regtype::MultiString, Utf16Bytes(std::wstring(L"a\0b\0\0", 6))},
         L"a"},
        {"number above the signed range", DwordValue(0xFFFFFFFF), L"4294967295"},
        {"eight-byte number", {regtype::Qword, bytes({0, 0, 0, 0, 1, 0, 0, 0})}, L"4294967296"},
        {"number too short", {regtype::Dword, bytes({1, 2})}, L""},
        {"binary", {regtype::Binary, bytes({0x41, 0, 0x42, 0})}, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComparableText(c.value), c.text) << c.what;
}

} // namespace
} // namespace zev
