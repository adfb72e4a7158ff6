#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

// Standard Base64 with "=" padding.
std::wstring Base64Encode(const std::vector<std::uint8_t>& bytes);

// Decodes Base64 after trimming spaces. With `removeInvalid`, characters outside the alphabet and "="
// are dropped first; characters of the last group that are not in the alphabet count as zero bits.
std::vector<std::uint8_t> Base64Decode(std::wstring_view text, bool removeInvalid);

} // namespace zev
