#include <gtest/gtest.h>

#include <vector>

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

// Written line by line in pieces, a text gives the same bytes as written whole, and a failed write stops
// it.
TEST(TextFiles, StreamedLinesGiveTheBytesOfTheWholeText) {
    const std::vector<std::vector<std::wstring>> texts = {
        {},
        {L"C:\\Apps\\Plain 100%", L"", L"Caf\u00E9 \u20AC"},
        {L"C:\\Apps\\a.txt", L"C:\\Apps\\\u4E2D\u6587.txt", L"last"},
    };
    for (const auto& lines : texts) {
        std::wstring whole;
        for (const std::wstring& line : lines)
            whole += line + L"\r\n";
        const auto each = [&lines](const TextLineSink& sink) {
            for (const std::wstring& line : lines)
                sink(line);
        };
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{65536}}) {
            std::string bytes;
            EXPECT_TRUE(StreamTextFileBytes(each, piece, [&bytes](std::string_view part) {
                bytes += part;
                return true;
            }));
            EXPECT_EQ(bytes, TextFileBytes(whole)) << piece;
        }
        int writes = 0;
        const bool ok = StreamTextFileBytes(each, 1, [&writes](std::string_view) {
            ++writes;
            return false;
        });
        EXPECT_EQ(ok, lines.empty());
        EXPECT_LE(writes, 1);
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
