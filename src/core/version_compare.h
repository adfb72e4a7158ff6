#pragma once

#include <string>
#include <string_view>

namespace zev {

// The outcome of comparing a first version with a second.
enum VersionOrder : int { kVersionEqual = -1, kVersionOlder = 0, kVersionNewer = 1 };

struct VersionComparison {
    VersionOrder order = kVersionEqual;
    // The two versions as the compared numbers (their parts padded to equal widths and joined),
    // without leading zeros, for the log.
    std::wstring firstNumber;
    std::wstring secondNumber;
};

// Compares two dotted version texts part by part (each part padded with zeros to the width of its
// counterpart), exactly: versions that differ only in late digits never compare equal.
VersionComparison CompareVersions(std::wstring_view first, std::wstring_view second);

// "major.minor.revision.build" of a file version.
std::wstring VersionText(unsigned major, unsigned minor, unsigned revision, unsigned build);

} // namespace zev
