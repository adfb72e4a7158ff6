#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zev {

// Conversion between the system's ANSI code page and wide text. The definition, its cipher and a few
// files written for other programs use the ANSI code page. The native build uses Windows-1252.
std::wstring AnsiToWide(std::string_view bytes);
std::string WideToAnsi(std::wstring_view text);

// The ANSI bytes of `text` when every character survives the code page unchanged (no "?" and no
// look-alike); empty otherwise.
std::optional<std::string> ExactAnsi(std::wstring_view text);
bool FitsAnsi(std::wstring_view text);

std::string WideToUtf8(std::wstring_view text);
// Malformed sequences become U+FFFD.
std::wstring Utf8ToWide(std::string_view bytes);

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A text file we write: ANSI when every character fits, otherwise UTF-8 after a byte-order mark, so that
// no name ever turns into "?" (which readers of path lists would take for a wildcard).
std::string TextFileBytes(std::wstring_view text);

// The same bytes for a text of many lines, each ending in CR LF, without ever holding the text: `lines`
// hands every line to its sink and is called twice (first to choose the encoding), and the bytes go to
// `write` in pieces of about `piece` bytes. False as soon as a write fails.
using TextLineSink = std::function<void(std::wstring_view)>;
bool StreamTextFileBytes(const std::function<void(const TextLineSink&)>& lines, std::size_t piece,
                         const std::function<bool(std::string_view)>& write);

// A text file we read: UTF-8 when it starts with the byte-order mark (the mark dropped), ANSI otherwise.
std::wstring TextFromFileBytes(std::string_view bytes);

} // namespace zev
