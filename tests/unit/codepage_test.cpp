#include <gtest/gtest.h>

#include "core/codepage.h"

namespace zev {
namespace {

// A text file stays ANSI while every character fits; otherwise the whole file is UTF-8 after a
// byte-order mark. No character ever becomes "?".
TEST(TextFiles, AnsiWhileEveryCharacterFits) {
    const struct {
        std::wstring text;
        std::string bytes;
    } cases[] = {
        {L"", ""},
        {L"C:\\Apps\\Plain 100%\r\n", "C:\\Apps\\Plain 100%\r\n"},
        {L"Caf\u00E9 \u20AC", "Caf\xE9 \x80"},
        {L"\u4E2D\u6587.txt", "\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87.txt"},
        {L"\u03A9 Caf\u00E9", "\xEF\xBB\xBF\xCE\xA9 Caf\xC3\xA9"},
        // A letter the code page would only give as a look-alike ("a" for a-macron) does not fit.
        {L"\u0101", "\xEF\xBB\xBF\xC4\x81"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextFileBytes(c.text), c.bytes);
        EXPECT_EQ(TextFromFileBytes(c.bytes), c.text);
    }
}

TEST(TextFiles, ReadingChoosesByTheMark) {
    const struct {
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"Caf\xE9", L"Caf\u00E9"}, // no mark: ANSI
        {"\xEF\xBB\xBF"
         "Caf\xC3\xA9",
         L"Caf\u00E9"}, // mark: UTF-8, the mark dropped
        {"\xEF\xBB\xBF", L""},
        {"\xEF\xBB", L"\u00EF\u00BB"}, // half a mark is ANSI text
        {"\xEF\xBB\xBF"
         "a\xFF"
         "b\xC3",
         L"a\uFFFD"
         L"b\uFFFD"}, // malformed sequences
        {"\xEF\xBB\xBF"
         "\xF0\x9F\x98\x80",
         L"\U0001F600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextFromFileBytes(c.bytes), c.text) << c.bytes;
    // An over-long form of "/" is no character at all.
    const std::wstring overLong = TextFromFileBytes("\xEF\xBB\xBF\xE0\x80\xAF");
    EXPECT_EQ(overLong.find(L'/'), std::wstring::npos);
    EXPECT_NE(overLong.find(L'\uFFFD'), std::wstring::npos);
    EXPECT_EQ(Utf8ToWide(WideToUtf8(L"\U0001F600 \u4E2D")), L"\U0001F600 \u4E2D");
}

} // namespace
} // namespace zev
