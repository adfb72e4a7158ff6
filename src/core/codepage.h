#pragma once

#include <string>
#include <string_view>

namespace zev {

// Conversion between the system's ANSI code page and wide text. The definition, its cipher and a few
// files written for other programs use the ANSI code page. The native build uses Windows-1252.
std::wstring AnsiToWide(std::string_view bytes);
std::string WideToAnsi(std::wstring_view text);

} // namespace zev
