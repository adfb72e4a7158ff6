#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zev {

// A command line's arguments: words separated by blanks, a double-quoted stretch being part of its word
// with the quotes removed ("C:\My Files" is one word). Nothing is expanded.
std::vector<std::wstring> SplitArgumentWords(std::wstring_view text);

} // namespace zev
