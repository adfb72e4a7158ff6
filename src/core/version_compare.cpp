/*
 * Compares versions as decimal numbers of any length. Each text is split into four parts, and
 * corresponding parts are zero-padded to the same width and joined. The leading digits of the two
 * joined texts are then compared.
 */
#include "core/version_compare.h"

#include <array>

#include "core/text.h"

namespace zev {

namespace {

using Parts = std::array<std::wstring, 4>;

// The four parts are the first three dotted fields, then the last field in the first part still
// empty. "1.2.3" gives 1, 2, 3 and an empty part. "5" becomes "5.0" and gives 5, 0 and two empty
// parts. "1.2.3.4.5" gives 1, 2, 3, 5.
Parts SplitVersion(std::wstring text) {
    if (text.find(L'.') == std::wstring::npos)
        text += L".0";
    Parts parts;
    const std::size_t first = text.find(L'.');
    parts[0] = Trim(text.substr(0, first));
    if (parts[0].empty())
        parts[0] = L"0";
    const std::size_t second = text.find(L'.', first + 1);
    const std::size_t last = text.rfind(L'.');
    if (second != std::wstring::npos) {
        parts[1] = Trim(text.substr(first + 1, second - first - 1));
        const std::size_t third = text.find(L'.', second + 1);
        if (third != std::wstring::npos)
            parts[2] = Trim(text.substr(second + 1, third - second - 1));
    }
    const std::wstring tail = Trim(text.substr(last + 1));
    for (std::wstring& part : parts) {
        if (part.empty()) {
            part = tail;
            break;
        }
    }
    return parts;
}

// The leading run of digits (the number the joined parts form); "0" when there is none.
std::wstring LeadingDigits(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == L' ')
        ++i;
    std::wstring digits;
    // The digits stop at the first non-digit, so whatever follows it in the joined text has no
    // effect.
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9')
        digits += text[i++];
    const std::size_t nonZero = digits.find_first_not_of(L'0');
    // Without leading zeros, a longer number is the greater one. A text of only zeros gives "0".
    return nonZero == std::wstring::npos ? L"0" : digits.substr(nonZero);
}

} // namespace

VersionComparison CompareVersions(std::wstring_view first, std::wstring_view second) {
    Parts a = SplitVersion(std::wstring(first));
    Parts b = SplitVersion(std::wstring(second));
    std::wstring joinedA;
    std::wstring joinedB;
    for (std::size_t i = 0; i < 4; ++i) {
        // "1.10" against "1.9" pads the second part to "10" and "09", joining "110" and "109", so
        // the first is newer. Parts empty on both sides have width 0.
        const std::size_t width = std::max(a[i].size(), b[i].size());
        a[i].insert(0, width - a[i].size(), L'0');
        b[i].insert(0, width - b[i].size(), L'0');
        joinedA += a[i];
        joinedB += b[i];
    }
    VersionComparison result;
    result.firstNumber = LeadingDigits(joinedA);
    result.secondNumber = LeadingDigits(joinedB);
    // Numbers without leading zeros compare by length first, then digit by digit.
    const std::wstring& x = result.firstNumber;
    const std::wstring& y = result.secondNumber;
    // Equal versions are reported as kVersionEqual, which is -1. Older is 0.
    if (x == y)
        result.order = kVersionEqual;
    else if (x.size() != y.size())
        result.order = x.size() > y.size() ? kVersionNewer : kVersionOlder;
    else
        result.order = x > y ? kVersionNewer : kVersionOlder;
    return result;
}

std::wstring VersionText(unsigned major, unsigned minor, unsigned revision, unsigned build) {
    return std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." + std::to_wstring(revision) + L"." +
           std::to_wstring(build);
}

} // namespace zev
