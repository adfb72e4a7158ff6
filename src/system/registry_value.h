#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

// Registry value types, by the numbers the registry stores.
namespace regtype {
inline constexpr std::uint32_t None = 0;
inline constexpr std::uint32_t String = 1;
inline constexpr std::uint32_t ExpandString = 2;
inline constexpr std::uint32_t Binary = 3;
inline constexpr std::uint32_t Dword = 4;
inline constexpr std::uint32_t MultiString = 7;
inline constexpr std::uint32_t Qword = 11;
} // namespace regtype

// A value as the registry stores it: its type and raw bytes (text as UTF-16, little-endian).
struct StoredValue {
    std::uint32_t type = regtype::None;
    std::vector<std::uint8_t> data;

    bool operator==(const StoredValue&) const = default;
};

// True when the text holds a "%" followed later by another: such text is stored as REG_EXPAND_SZ.
bool LooksExpandable(std::wstring_view text);

// Text as a statement writes it: REG_EXPAND_SZ or REG_SZ by the "%" rule, with one terminating NUL.
StoredValue TextValue(std::wstring_view text);
// A string of the given type with one terminating NUL.
StoredValue StringValue(std::uint32_t type, std::wstring_view text);
StoredValue DwordValue(std::uint32_t number);

// The text of a REG_SZ or REG_EXPAND_SZ value (up to its first NUL); empty for other types.
std::optional<std::wstring> StringData(const StoredValue& value);
// The number of a four-byte REG_DWORD value.
std::optional<std::uint32_t> DwordData(const StoredValue& value);

// The text a prerequisite compares with: a string up to its first NUL (the first string of a
// multi-string), a number in unsigned decimal; empty for every other kind and for a number too short to
// hold one.
std::wstring ComparableText(const StoredValue& value);

// A number as its signed 32-bit decimal text, the form statements write numbers in.
std::wstring SignedDecimal(std::uint32_t number);

std::vector<std::uint8_t> Utf16Bytes(std::wstring_view text);
std::wstring FromUtf16Bytes(const std::uint8_t* bytes, std::size_t size);

} // namespace zev
