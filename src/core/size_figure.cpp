/*
 * Converts byte counts to and from short size texts, with every number an integer in hundredths of
 * the unit. SizeFigureOf chooses the unit and truncates. SizeFigureText writes the figure back,
 * with decimals only for G. ReadSizeText accepts only that same form. SnapMemory moves a measured
 * memory figure onto a nominal size.
 */
#include "core/size_figure.h"

namespace zev {

namespace {

constexpr std::uint64_t kK = 1024;

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// Nominal memory sizes in G, in hundredths: 1.5 to 16 by 0.5, 17 to 32 by 1, 34 to 100 by 2, 112 to 256
// by 16.
bool IsNominalGigabytes(std::uint64_t hundredths) {
    if (hundredths >= 150 && hundredths <= 1600)
        return hundredths % 50 == 0;
    if (hundredths >= 1700 && hundredths <= 3200)
        return hundredths % 100 == 0;
    if (hundredths >= 3400 && hundredths <= 10000)
        return hundredths % 200 == 0;
    if (hundredths >= 11200 && hundredths <= 25600)
        return hundredths % 1600 == 0;
    return false;
}

} // namespace

SizeFigure SizeFigureOf(std::uint64_t bytes) {
    // B, K and M are truncated to whole units, so their hundredths are multiples of 100: 1536
    // bytes gives 100, which is "1K".
    if (bytes < kK)
        return {L'B', bytes * 100};
    if (bytes < kK * kK)
        return {L'K', bytes / kK * 100};
    if (bytes < kK * kK * kK)
        return {L'M', bytes / (kK * kK) * 100};
    // Whole gigabytes and the remainder apart, so that no size overflows.
    const std::uint64_t gigabyte = kK * kK * kK;
    // 1.5 GiB is 1073741824 + 536870912 bytes, which gives 100 + 50 = 150, "1.5G". The remainder
    // is truncated, not rounded.
    return {L'G', bytes / gigabyte * 100 + bytes % gigabyte * 100 / gigabyte};
}

std::wstring SizeFigureText(SizeFigure figure, wchar_t decimalSeparator) {
    std::wstring text = std::to_wstring(figure.hundredths / 100);
    const std::uint64_t fraction = figure.hundredths % 100;
    // A fraction of 5 writes "05", giving "1.05G". A fraction of 50 writes only "5", giving
    // "1.5G".
    if (figure.unit == L'G' && fraction != 0) {
        text += decimalSeparator;
        text += static_cast<wchar_t>(L'0' + fraction / 10);
        if (fraction % 10 != 0)
            text += static_cast<wchar_t>(L'0' + fraction % 10);
    }
    return text + figure.unit;
}

std::optional<SizeFigure> ReadSizeText(std::wstring_view text, wchar_t decimalSeparator) {
    if (text.size() < 2)
        return std::nullopt;
    SizeFigure figure;
    figure.unit = text.back();
    if (figure.unit != L'B' && figure.unit != L'K' && figure.unit != L'M' && figure.unit != L'G')
        return std::nullopt;
    std::size_t i = 0;
    std::uint64_t whole = 0;
    // Reading stops before the last character, which is the unit. The bound checked before each
    // multiply keeps the whole part within 64 bits.
    for (; i + 1 < text.size() && IsDigit(text[i]); ++i) {
        if (whole > 1'000'000'000'000ull)
            return std::nullopt;
        whole = whole * 10 + static_cast<std::uint64_t>(text[i] - L'0');
    }
    if (i == 0)
        return std::nullopt;
    std::uint64_t fraction = 0;
    // A separator is accepted only before G. "1.5G" reads one digit and scales it to 50. "1.G" is
    // refused.
    if (i + 1 < text.size() && text[i] == decimalSeparator && figure.unit == L'G') {
        ++i;
        int digits = 0;
        for (; i + 1 < text.size() && IsDigit(text[i]) && digits < 2; ++i, ++digits)
            fraction = fraction * 10 + static_cast<std::uint64_t>(text[i] - L'0');
        if (digits == 0)
            return std::nullopt;
        if (digits == 1)
            fraction *= 10;
    }
    // Anything left between the number and the unit, such as a third decimal digit, refuses the
    // text.
    if (i + 1 != text.size())
        return std::nullopt;
    figure.hundredths = whole * 100 + fraction;
    return figure;
}

SizeFigure SnapMemory(SizeFigure figure) {
    if (figure.unit == L'M') {
        static constexpr struct {
            std::uint64_t low, high, nominal;
        } kBands[] = {{30, 34, 32},    {62, 66, 64},    {94, 98, 96},   {126, 130, 128},
                      {254, 258, 256}, {510, 514, 512}, {766, 770, 768}};
        // The bands are tested in whole megabytes: anything from 510M to 514M becomes 512M.
        const std::uint64_t whole = figure.hundredths / 100;
        for (const auto& band : kBands) {
            if (whole >= band.low && whole <= band.high)
                return {L'M', band.nominal * 100};
        }
        if (whole == 1022 || whole == 1023)
            return {L'G', 100};
        return figure;
    }
    if (figure.unit == L'G') {
        for (const std::uint64_t nominal :
             {figure.hundredths - 1, figure.hundredths, figure.hundredths + 1}) {
            if (IsNominalGigabytes(nominal))
                return {L'G', nominal};
        }
    }
    return figure;
}

} // namespace zev
