#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zev::build {

// The lines of a definition file, read as the setup program reads "ZEVset.dat": ANSI text, a line
// ending at CR or CR LF.
std::vector<std::wstring> DefinitionFileLines(std::string_view bytes);

// True when a line feed stands without a carriage return before it: such a file holds fewer lines than
// an editor shows, because the setup program does not end a line there.
bool HasBareLineFeeds(std::string_view bytes);

// The lines as ANSI text, each ending with CR LF (the setup program drops what follows the last line
// feed of a built-in definition).
std::string AnsiLines(const std::vector<std::wstring>& lines);

// The marker line followed by every plain line enciphered.
std::vector<std::wstring> EncipherLines(const std::vector<std::wstring>& plain);

// The plain lines of an enciphered definition, without its marker line; empty when the first line is
// not the marker.
std::optional<std::vector<std::wstring>> DecipherLines(std::vector<std::wstring> enciphered);

// The definition as it is built into a setup program: enciphered (a plain one is enciphered here).
std::vector<std::wstring> EncipheredDefinition(const std::vector<std::wstring>& lines);

} // namespace zev::build
