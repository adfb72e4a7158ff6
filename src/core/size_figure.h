#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zev {

// A size as its size text shows it ("512M", "1.98G"), kept in integers so that comparisons are exact:
// the unit letter and the number in hundredths of that unit. B, K and M are cut to whole units, G to two
// decimals.
struct SizeFigure {
    wchar_t unit = L'B';
    std::uint64_t hundredths = 0;
};

// The unit is the largest in which the value is at least 1 (zero is "0B").
SizeFigure SizeFigureOf(std::uint64_t bytes);

// "1023B", "5M", "1.5G": with G at most two decimals, trailing zeros left out.
std::wstring SizeFigureText(SizeFigure figure, wchar_t decimalSeparator = L'.');

// A size text read back; empty when the text is not one.
std::optional<SizeFigure> ReadSizeText(std::wstring_view text, wchar_t decimalSeparator = L'.');

// The total physical memory snapped to the nominal size it stands for: a little below or above 512M
// is 512M, 1022M and 1023M are 1G, a G value within 0.01 of a nominal size is that size.
SizeFigure SnapMemory(SizeFigure figure);

} // namespace zev
