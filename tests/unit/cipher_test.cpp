/*
 * Checks the Base64 functions and the line cipher clsRCL. Base64Encode and Base64Decode are tested
 * on their own first, because enciphered lines are Base64 text and deciphering reads them the same
 * lenient way. The cipher is then checked for round trips, for output fixed by packages that
 * already exist, for empty and stray input, for the hexadecimal form of RCL2 and for whole
 * definitions. EncFullFile and DecFullArrToArr frame a definition with kCipherMarker.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/base64.h"
#include "core/cipher.h"

namespace zev {
namespace {

// Copies each char of the view into one byte, so a view built with an explicit length keeps its
// embedded NUL bytes.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64, EncodesWithPadding) {
    // Padding follows the input length modulo three: one byte gives two "=" ("f" is "Zg=="), two
    // bytes give one "=", and three bytes give none.
    const struct {
        std::string_view bytes;
        const wchar_t* text;
    } cases[] = {
        {"", L""},
        {"f", L"Zg=="},
        {"fo", L"Zm8="},
        {"foo", L"Zm9v"},
        {"foob", L"Zm9vYg=="},
        {std::string_view("\xff\xfe\x00", 3), L"//4A"},
        {"\xff\xfe", L"//4="},
        {std::string_view("\0\x3e\x3f", 3), L"AD4/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Base64Encode(Bytes(c.bytes)), c.text) << c.text;
}

// With removal on, every character outside the alphabet is dropped before decoding, "=" included
// wherever it stands. For example "Zm=9v" becomes "Zm9v", which is "foo", and "Zm9vYg" still gives
// "foob" from its last two characters. With removal off, a foreign character keeps its place as a
// zero group: "Zm9*" decodes as "Zm9A", so the third byte is 01000000, "@".
TEST(Base64, DecodingIgnoresWhatIsNotInTheAlphabet) {
    const struct {
        const wchar_t* text;
        bool removeInvalid;
        std::string_view bytes;
    } cases[] = {
        {L"", true, ""},
        {L"=", true, ""},
        {L"====", true, ""},
        {L"  Zm9vYg==  ", true, "foob"},
        {L"Zm9vYg", true, "foob"},       // padding left out
        {L"Zm9v\r\nYg==", true, "foob"}, // a line break inside
        {L"Z*m9-v.Y g==", true, "foob"}, // stray characters and a blank
        {L"Zm=9v", true, "foo"},         // a stray "=" inside
        {L"Zm\u00e99v", true, "foo"},    // a character beyond ASCII
        {L"Zm9v", false, "foo"},
        {L"Zm9*", false, "fo@"}, // "*" counts as zero bits in its group
    };
    for (const auto& c : cases)
        EXPECT_EQ(Base64Decode(c.text, c.removeInvalid), Bytes(c.bytes)) << c.text;
}

TEST(Cipher, LinesComeBackAsTheyWere) {
    // One cipher object is reused for every line, so enciphering must not depend on earlier calls.
    const clsRCL cipher;
    // The lines cover a single character, blanks at both ends, characters beyond ASCII and a line
    // more than 5000 characters long.
    const std::wstring lines[] = {
        L"a",
        L"NAME:My App",
        L"  indented with trailing blanks  ",
        L"Caf\u00e9 \u00fc \u20ac \u00a9",
        L"<REGVAL:HKEY_CURRENT_USER\\Software\\X\\Path|C:\\Default>",
        std::wstring(5000, L'x') + L"end",
    };
    for (const std::wstring& line : lines) {
        const std::wstring enciphered = cipher.EncipherLine(line);
        // Each of these lines must change when enciphered.
        EXPECT_NE(enciphered, line);
        // Enciphered text may contain only Base64 characters and "=", so it stays a plain text
        // line in a definition file.
        EXPECT_EQ(enciphered.find_first_not_of(
                      L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::wstring::npos);
        EXPECT_EQ(cipher.DecipherLine(enciphered), line);
    }
}

// Packages already built must keep working: these lines were enciphered by the Windows build of the
// package builder. Every build (x86, x64, native) must give exactly the same keystream.
TEST(Cipher, MatchesTheWindowsBuild) {
    const clsRCL cipher;
    const struct {
        const wchar_t* plain;
        const wchar_t* enciphered;
    } cases[] = {
        {L"line one", L"AxMEe3t099Q="},
        {L"Caf\u00e9 \u00fc \u20ac", L"LBsM93vnuTE="},
        {L"<PROGRAMINFO>", L"3NtprRzwkP2RnuOM+A=="},
        {L"NAME:Test", L"QXjKIn+DsUHH"},
    };
    for (const auto& c : cases) {
        // These are exact expected strings. Any change to the keystream or to how characters
        // become bytes breaks existing packages.
        EXPECT_EQ(cipher.EncipherLine(c.plain), c.enciphered);
        EXPECT_EQ(cipher.DecipherLine(c.enciphered), c.plain);
    }
}

TEST(Cipher, EmptyLinesStayEmpty) {
    const clsRCL cipher;
    // Empty input gives empty output in both directions and no padding.
    EXPECT_EQ(cipher.EncipherLine(L""), L"");
    EXPECT_EQ(cipher.DecipherLine(L""), L"");
    // Nothing of the alphabet left: no bytes, no text.
    EXPECT_EQ(cipher.DecipherLine(L"="), L"");
    EXPECT_EQ(cipher.DecipherLine(L"=="), L"");
}

// Blanks, "*", ".", a carriage return and a "=" inside the text are all dropped before
// deciphering, as Base64Decode does with removal on.
TEST(Cipher, StrayCharactersInAnEncipheredLineAreIgnored) {
    const clsRCL cipher;
    EXPECT_EQ(cipher.DecipherLine(L" Q Xj*KIn+D.sUHH \r"), L"NAME:Test");
    EXPECT_EQ(cipher.DecipherLine(L"QXjK=In+DsUHH"), L"NAME:Test");
}

TEST(Cipher, HexadecimalFormsRoundTrip) {
    const clsRCL cipher;
    // The hexadecimal output has 18 digits for the nine characters of "NAME:Test", so each byte
    // takes two uppercase digits. The same password and numeric arguments must be passed back to
    // decipher it.
    const std::wstring hex = cipher.RCL2(L"NAME:Test", L"pw", 3, 4, clsRCL::kText, clsRCL::kHex, true);
    ASSERT_EQ(hex.size(), 18u);
    EXPECT_EQ(hex.find_first_not_of(L"0123456789ABCDEF"), std::wstring::npos);
    EXPECT_EQ(cipher.RCL2(hex, L"pw", 3, 4, clsRCL::kHex, clsRCL::kText, true), L"NAME:Test");
    // Separators between the digit pairs are removed first.
    std::wstring spaced;
    // Builds the digit pairs each followed by a blank, with a trailing blank after the last pair.
    for (std::size_t i = 0; i < hex.size(); i += 2)
        spaced += hex.substr(i, 2) + L" ";
    EXPECT_EQ(cipher.RCL2(spaced, L"pw", 3, 4, clsRCL::kHex, clsRCL::kText, true), L"NAME:Test");
}

TEST(Cipher, EdgeParametersStillRoundTrip) {
    const clsRCL cipher;
    // An empty password acts as one NUL character; no seed passes act as one.
    const std::wstring withEmpty = cipher.RCL2(L"text", L"", 0, 1, clsRCL::kText, clsRCL::kBase64, true);
    EXPECT_EQ(withEmpty,
              cipher.RCL2(L"text", std::wstring(1, L'\0'), 1, 1, clsRCL::kText, clsRCL::kBase64, true));
    // Deciphering with the same empty password and zero passes restores the text.
    EXPECT_EQ(cipher.RCL2(withEmpty, L"", 0, 1, clsRCL::kBase64, clsRCL::kText, true), L"text");
    // The password matters.
    EXPECT_NE(cipher.RCL2(L"text", L"one", 5, 10, clsRCL::kText, clsRCL::kBase64, true),
              cipher.RCL2(L"text", L"two", 5, 10, clsRCL::kText, clsRCL::kBase64, true));
}

TEST(Cipher, WholeDefinitions) {
    const clsRCL cipher;
    const std::vector<std::wstring> plain = {L"<PROGRAMINFO>", L"", L"NAME:Test", L"</PROGRAMINFO>"};
    // The output has one line more than the input, because the marker line comes first and every
    // other line moves down by one.
    std::vector<std::wstring> lines = cipher.EncFullFile(plain);
    ASSERT_EQ(lines.size(), plain.size() + 1);
    EXPECT_EQ(lines[0], kCipherMarker);
    // The empty third input line stays empty after enciphering.
    EXPECT_EQ(lines[2], L"");

    std::vector<std::wstring> untouched = lines;
    // With a second argument of 0 nothing is deciphered, even though the marker is present.
    cipher.DecFullArrToArr(untouched, 0);
    EXPECT_EQ(untouched, lines);

    // With 1, each line is deciphered in place and the marker line becomes an empty line, so the
    // line count and the positions stay as they were.
    cipher.DecFullArrToArr(lines, 1);
    EXPECT_EQ(lines,
              (std::vector<std::wstring>{L"", L"<PROGRAMINFO>", L"", L"NAME:Test", L"</PROGRAMINFO>"}));
}

} // namespace
} // namespace zev
