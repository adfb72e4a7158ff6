#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zev {

// A definition line tested against a key (written with its colon): the key matches anywhere in the
// trimmed, upper-cased line, or only at its start when `atStart`. The value is the trimmed line, as
// written, from the character after the key's first occurrence; it is not trimmed again.
std::optional<std::wstring> SettingText(std::wstring_view line, std::wstring_view key, bool atStart = false);

// Value kinds. A number is the value's leading number (0 when there is none); an integer is that
// number rounded, halves to even, and must fit in 16 bits; a flag is true when the number is not 0.
double SettingNumber(std::wstring_view value);
std::optional<std::int16_t> SettingInteger(std::wstring_view value);
bool SettingFlag(std::wstring_view value);

// The program name without the characters that file names and command lines cannot carry.
std::wstring CleanProgramName(std::wstring_view name);

} // namespace zev
