#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Text rules shared by every subsystem. Keys and switches are matched as substrings of upper-cased
// text, and positions found in the upper-cased text are used on the original, so upper-casing must
// keep every character in its place.
namespace zev {

// Removes leading and trailing spaces (only the space character, as the definition format expects).
std::wstring Trim(std::wstring_view text);
std::wstring TrimLeft(std::wstring_view text);
std::wstring TrimRight(std::wstring_view text);

// Upper-cases character by character; the result has the length of the input.
std::wstring ToUpper(std::wstring_view text);
std::wstring ToLower(std::wstring_view text);

// Position of `what` in `text`, compared without regard to case; npos when absent.
std::size_t FindNoCase(std::wstring_view text, std::wstring_view what, std::size_t from = 0);
bool ContainsNoCase(std::wstring_view text, std::wstring_view what);
bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
bool EndsWith(std::wstring_view text, std::wstring_view suffix);

// Replaces every occurrence, compared without regard to case.
std::wstring ReplaceAllNoCase(std::wstring_view text, std::wstring_view what, std::wstring_view with);

// One trailing backslash removed (folder values never carry one).
std::wstring WithoutTrailingBackslash(std::wstring_view path);

// Joins a folder and a name with exactly one backslash between them.
std::wstring JoinPath(std::wstring_view folder, std::wstring_view name);

// Splits at every occurrence of `separator`; an empty text gives one empty part.
std::vector<std::wstring> Split(std::wstring_view text, wchar_t separator);

std::wstring Widen(std::string_view ascii);

} // namespace zev
