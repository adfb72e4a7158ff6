// The texts of a file's version resource, read through the system under Wine: only the block that the
// first entry of the translation table names counts.
#include <gtest/gtest.h>

#include "core/text.h"
#include "harness/environment.h"
#include "platform/version_info.h"

namespace zev::test {
namespace {

TEST(VersionStrings, OnlyTheFirstTranslationIsRead) {
    const std::wstring twoBlocks = JoinPath(FixtureFolder(), L"comp_translations.dll");
    const struct {
        std::wstring file;
        const wchar_t* key;
        const wchar_t* text;
    } cases[] = {
        {twoBlocks, L"FileDescription", L"Deutsche Beschreibung"},
        // The second block has it; the first translation's block does not.
        {twoBlocks, L"Comments", L""},
        {twoBlocks, L"CompanyName", L""},
        {JoinPath(FixtureFolder(), L"comp_1_0.dll"), L"FileDescription", L"Test component"},
        {JoinPath(FixtureFolder(), L"comp_none.dll"), L"FileDescription", L""},
        {JoinPath(FixtureFolder(), L"missing.dll"), L"FileDescription", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetVersionString(c.file, c.key), c.text) << c.file << L" " << c.key;
}

} // namespace
} // namespace zev::test
