#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zev {

// The leading number of a text: leading blanks skipped, then an optional sign, digits and an optional
// decimal point with digits; anything after the number is ignored; no number gives 0.
double LeadingNumber(std::wstring_view text);

// Rounded to the nearest whole number, halves to the even neighbour; empty when outside 16 bits.
std::optional<std::int16_t> ToInt16(double value);

// Rounded to the nearest whole number, halves to the even neighbour; empty when outside 32 bits.
std::optional<std::int32_t> ToInt32(double value);

// True when the text holds only an optional sign and a number (blanks around it allowed).
bool IsNumeric(std::wstring_view text);

// A decimal number read exactly, as a requirement writes it ("2.4", "1500"): leading blanks, digits, an
// optional "." and digits; anything after it is ignored, a sign counts as no number. Kept in
// ten-thousandths; `cut` tells that digits beyond the fourth decimal were dropped.
struct ExactNumber {
    std::uint64_t tenThousandths = 0;
    bool cut = false;
};
ExactNumber LeadingExactNumber(std::wstring_view text);

// Comparisons of a value in ten-thousandths with an exact number that may have been cut.
bool IsAtLeast(std::uint64_t valueTenThousandths, ExactNumber required);
bool IsGreater(std::uint64_t valueTenThousandths, ExactNumber required);

// A hexadecimal number (digits only, any case); empty when there are none or it exceeds 32 bits.
std::optional<std::uint32_t> ParseHex(std::wstring_view digits);

// A whole decimal number: digits only, blanks around them allowed; empty when there are none, anything
// else stands beside them, or it exceeds 32 bits.
std::optional<std::uint32_t> ParseDecimal(std::wstring_view text);

} // namespace zev
