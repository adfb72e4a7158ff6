/*
 * Reads numbers from wide text at several levels of strictness. ScanNumber is a lenient scanner
 * behind LeadingNumber and IsNumeric. LeadingExactNumber keeps whole ten-thousandths for exact
 * comparisons in IsAtLeast and IsGreater. ToInt16 and ToInt32 round and range-check doubles, and
 * ParseHex and ParseDecimal accept nothing but their digits.
 */
#include "core/number.h"

#include <algorithm>
#include <cmath>

namespace zev {

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

struct NumberScan {
    double value = 0;
    std::size_t end = 0; // position after the number
    bool anyDigit = false;
};

// Blanks, one sign, digits and an optional fraction, with no exponent: "-.5" gives -0.5, a lone
// "." has no digit, and "5." ends after the point.
NumberScan ScanNumber(std::wstring_view text) {
    NumberScan scan;
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    double value = 0;
    while (i < text.size() && IsDigit(text[i])) {
        value = value * 10 + (text[i] - L'0');
        scan.anyDigit = true;
        ++i;
    }
    if (i < text.size() && text[i] == L'.') {
        ++i;
        double scale = 0.1;
        while (i < text.size() && IsDigit(text[i])) {
            value += (text[i] - L'0') * scale;
            scale /= 10;
            scan.anyDigit = true;
            ++i;
        }
    }
    scan.value = negative ? -value : value;
    scan.end = i;
    return scan;
}

} // namespace

// "12abc" gives 12, and text with no digit gives 0.
double LeadingNumber(std::wstring_view text) {
    const NumberScan scan = ScanNumber(text);
    return scan.anyDigit ? scan.value : 0.0;
}

std::optional<std::int16_t> ToInt16(double value) {
    const double rounded = std::nearbyint(value); // default rounding mode: halves to even
    // Written as a negation so that NaN, which fails every comparison, is refused; 32767.5 rounds
    // to the even 32768 and is refused too.
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

std::optional<std::int32_t> ToInt32(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

bool IsNumeric(std::wstring_view text) {
    const NumberScan scan = ScanNumber(text);
    if (!scan.anyDigit)
        return false;
    // Only blanks may follow the number, so "12abc" is not numeric while " 12 " is.
    for (std::size_t i = scan.end; i < text.size(); ++i) {
        if (!IsBlank(text[i]))
            return false;
    }
    return true;
}

// Takes no sign: "-5" reads as 0.
ExactNumber LeadingExactNumber(std::wstring_view text) {
    // Whole parts beyond this are no size anyone asks for; they stay at the cap.
    constexpr std::uint64_t kWholeCap = 100'000'000'000'000ull;
    ExactNumber number;
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    std::uint64_t whole = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        whole = std::min(kWholeCap, whole * 10 + static_cast<std::uint64_t>(text[i] - L'0'));
    std::uint64_t fraction = 0;
    int digits = 0;
    if (i < text.size() && text[i] == L'.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            // Four fraction digits are kept, and a later non-zero digit marks the number as cut:
            // "1.23456" gives 12345 with cut set, and "2.5" gives 25000.
            if (digits < 4) {
                fraction = fraction * 10 + static_cast<std::uint64_t>(text[i] - L'0');
                ++digits;
            } else if (text[i] != L'0') {
                number.cut = true;
            }
        }
    }
    for (; digits < 4; ++digits)
        fraction *= 10;
    number.tenThousandths = whole * 10000 + fraction;
    return number;
}

bool IsAtLeast(std::uint64_t value, ExactNumber required) {
    // A cut requirement lies just above its kept digits, so equality is not enough: against
    // 1.23456, 12345 fails and 12346 passes.
    return value > required.tenThousandths || (value == required.tenThousandths && !required.cut);
}

bool IsGreater(std::uint64_t value, ExactNumber required) {
    // A cut number lies above its kept digits and below the next step, so "greater" is the same test.
    return value > required.tenThousandths;
}

std::optional<std::uint32_t> ParseHex(std::wstring_view digits) {
    // At most eight digits, so the value always fits in 32 bits.
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const wchar_t c : digits) {
        unsigned digit;
        if (c >= L'0' && c <= L'9')
            digit = static_cast<unsigned>(c - L'0');
        else if (c >= L'A' && c <= L'F')
            digit = static_cast<unsigned>(c - L'A' + 10);
        else if (c >= L'a' && c <= L'f')
            digit = static_cast<unsigned>(c - L'a' + 10);
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

std::optional<std::uint32_t> ParseDecimal(std::wstring_view text) {
    const std::size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring_view::npos)
        return std::nullopt;
    // Surrounding spaces and tabs are trimmed; anything else, including a sign or an inner space,
    // refuses the text.
    text = text.substr(first, text.find_last_not_of(L" \t") - first + 1);
    std::uint64_t value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - L'0');
        // Checked after each digit, so the 64-bit value never grows past ten times the 32-bit
        // limit.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace zev
