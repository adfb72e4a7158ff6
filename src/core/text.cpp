/*
 * Wide-string text helpers that each return a new string. The comparisons that ignore case
 * upper-case both sides with UpperCaseInPlace and then compare exactly. The path helpers only
 * treat the backslash as a separator.
 */
#include "core/text.h"

#include "core/char_case.h"

namespace zev {

std::wstring TrimLeft(std::wstring_view text) {
    std::size_t start = 0;
    while (start < text.size() && text[start] == L' ')
        ++start;
    return std::wstring(text.substr(start));
}

std::wstring TrimRight(std::wstring_view text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == L' ')
        --end;
    return std::wstring(text.substr(0, end));
}

std::wstring Trim(std::wstring_view text) {
    std::size_t start = 0;
    std::size_t end = text.size();
    // The test end > start stops the second loop from crossing the first, so a text of only spaces
    // trims to empty.
    while (start < end && text[start] == L' ')
        ++start;
    while (end > start && text[end - 1] == L' ')
        --end;
    return std::wstring(text.substr(start, end - start));
}

std::wstring ToUpper(std::wstring_view text) {
    std::wstring result(text);
    UpperCaseInPlace(result);
    return result;
}

std::wstring ToLower(std::wstring_view text) {
    std::wstring result(text);
    LowerCaseInPlace(result);
    return result;
}

std::size_t FindNoCase(std::wstring_view text, std::wstring_view what, std::size_t from) {
    // A start beyond the end gives npos. A start equal to the size still searches.
    if (from > text.size())
        return std::wstring::npos;
    return ToUpper(text).find(ToUpper(what), from);
}

bool ContainsNoCase(std::wstring_view text, std::wstring_view what) {
    return FindNoCase(text, what) != std::wstring::npos;
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && ToUpper(text.substr(0, prefix.size())) == ToUpper(prefix);
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    // The length test comes first, so texts of different lengths are never upper-cased.
    return a.size() == b.size() && ToUpper(a) == ToUpper(b);
}

bool EndsWith(std::wstring_view text, std::wstring_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::wstring ReplaceAllNoCase(std::wstring_view text, std::wstring_view what, std::wstring_view with) {
    // An empty search text would match at every position without advancing, so the text comes back
    // unchanged.
    if (what.empty())
        return std::wstring(text);
    const std::wstring upper = ToUpper(text);
    const std::wstring upperWhat = ToUpper(what);
    std::wstring result;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t hit = upper.find(upperWhat, pos);
        if (hit == std::wstring::npos)
            break;
        // The slices are taken from the original text, so parts that are not replaced keep their
        // case.
        result.append(text.substr(pos, hit - pos));
        result.append(with);
        // Upper-casing keeps every length, so the original match length is right here. Matches
        // never overlap: "aaa" with "aa" is replaced once, at 0.
        pos = hit + what.size();
    }
    result.append(text.substr(pos));
    return result;
}

std::wstring WithoutTrailingBackslash(std::wstring_view path) {
    // Only one backslash is removed, so "C:\\\\" keeps one.
    if (!path.empty() && path.back() == L'\\')
        path.remove_suffix(1);
    return std::wstring(path);
}

std::wstring JoinPath(std::wstring_view folder, std::wstring_view name) {
    // Leading backslashes of the name are dropped, so "C:\\" and "\\App" give "C:\\App". An empty
    // folder returns the name alone.
    while (!name.empty() && name.front() == L'\\')
        name.remove_prefix(1);
    std::wstring result(folder);
    if (result.empty())
        return std::wstring(name);
    if (result.back() != L'\\')
        result += L'\\';
    result.append(name);
    return result;
}

std::vector<std::wstring> Split(std::wstring_view text, wchar_t separator) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (;;) {
        // Adjacent separators give empty parts: "a,,b" splits into "a", "", "b". A trailing
        // separator gives an empty last part.
        const std::size_t hit = text.find(separator, start);
        if (hit == std::wstring_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, hit - start));
        start = hit + 1;
    }
}

std::wstring Widen(std::string_view ascii) {
    // Each char becomes one wchar_t, one for one.
    return std::wstring(ascii.begin(), ascii.end());
}

} // namespace zev
