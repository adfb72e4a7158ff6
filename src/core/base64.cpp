/*
 * Standard Base64: encoding works in three-byte groups, padding the last one with "=", and
 * decoding strips padding and rebuilds the bytes from the count of leftover characters.
 */
#include "core/base64.h"

#include <array>

#include "core/text.h"

namespace zev {

namespace {

constexpr std::wstring_view kAlphabet = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte value outside the alphabet maps to 255, the "invalid" mark.
constexpr std::array<std::uint8_t, 256> MakeReverse() {
    std::array<std::uint8_t, 256> table{};
    for (auto& entry : table)
        entry = 255;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<std::size_t>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}

constexpr std::array<std::uint8_t, 256> kReverse = MakeReverse();

std::uint8_t ValueOf(wchar_t c) {
    // Characters above 255 are outside any table entry and count as invalid.
    return c < 256 ? kReverse[static_cast<std::size_t>(c)] : 255;
}

} // namespace

std::wstring Base64Encode(const std::vector<std::uint8_t>& bytes) {
    std::wstring text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Whole three-byte groups give four characters each. Example: 3 bytes give 4 characters, 4
    // bytes give 4 + 4.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += kAlphabet[group & 63];
    }
    const std::size_t left = bytes.size() - i;
    // One leftover byte gives two characters and "==". Two leftover bytes give three characters
    // and "=".
    if (left == 1) {
        const unsigned group = bytes[i] << 16;
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += L"==";
    } else if (left == 2) {
        const unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += L'=';
    }
    return text;
}

std::vector<std::uint8_t> Base64Decode(std::wstring_view input, bool removeInvalid) {
    std::wstring text = Trim(input);
    if (removeInvalid)
        std::erase_if(text, [](wchar_t c) { return c != L'=' && ValueOf(c) == 255; });
    // Padding only says how long the last group is, which its length tells as well.
    std::erase(text, L'=');
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() * 3 / 4 + 3);
    unsigned group = 0;
    int count = 0;
    for (const wchar_t c : text) {
        const std::uint8_t value = ValueOf(c);
        group = (group << 6) | (value == 255 ? 0 : value);
        if (++count == 4) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 16));
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
            bytes.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            count = 0;
        }
    }
    // A short last group gives the bytes its characters carry.
    if (count == 2) {
        // A single leftover character has only 6 bits and yields no byte. Two characters hold 12
        // bits: shifted left by 12 they fill the top of 24 bits, and group >> 16 is the byte.
        // Example: "QQ" gives one byte.
        group <<= 12;
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    } else if (count == 3) {
        group <<= 6;
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    }
    return bytes;
}

} // namespace zev
