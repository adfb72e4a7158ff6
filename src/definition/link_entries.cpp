/*
 * Turns each line of the links section into a shortcut entry: the target comes before
 * "<LOCATION>", the folder sits between it and "<NAME>", and the optional markers for arguments,
 * icon, window state and no-UAC may appear anywhere on the line. Markers are found in an
 * uppercased copy of the line, while values are cut from the original text, so markers match in
 * any case and values keep theirs. ParseLinks skips blank lines and drops lines that ParseLinkLine
 * rejects.
 */
#include "definition/link_entries.h"

#include <algorithm>

#include "core/text.h"

namespace zev {

namespace {

constexpr auto npos = std::wstring::npos;

constexpr std::wstring_view kLocation = L"<LOCATION>";
constexpr std::wstring_view kName = L"<NAME>";
constexpr std::wstring_view kArguments = L"<ARGUMENTS>";
constexpr std::wstring_view kIcon = L"<ICON>";
constexpr std::wstring_view kWindowState = L"<WINDOWSTATE>";
constexpr std::wstring_view kNoUac = L"<NOUAC>";

// The trimmed text from `begin` to the next "<" (or the end).
std::wstring ToNextMarker(std::wstring_view text, std::size_t begin) {
    // Stopping at any "<" means a name or argument value cannot hold a "<" of its own: for "App
    // <ICON> x", read from just after "<NAME>", the result is "App".
    const std::size_t end = text.find(L'<', begin);
    return Trim(text.substr(begin, end == npos ? npos : end - begin));
}

// The icon text runs to the next marker of the line, so that an icon path may hold folder tokens such as
// "<PROGRAMFOLDER>" or "<UNINSTALLPROGRAM>".
std::wstring IconText(std::wstring_view text, const std::wstring& upper, std::size_t begin) {
    // Starts at npos so that when no marker follows, the icon runs to the end of the line.
    std::size_t end = npos;
    for (const std::wstring_view marker : {kLocation, kName, kArguments, kIcon, kWindowState, kNoUac})
        end = std::min(end, upper.find(marker, begin));
    return Trim(text.substr(begin, end == npos ? npos : end - begin));
}

std::wstring WindowState(const std::wstring& text) {
    // Only the first three letters count, in any case, so "Maximized" and "max" both give "3". Any
    // other text is passed through unchanged.
    const std::wstring start = ToUpper(text.substr(0, 3));
    if (start == L"MAX")
        return L"3";
    if (start == L"MIN")
        return L"7";
    if (start == L"NOR")
        return L"5";
    return text;
}

} // namespace

bool IsWebTarget(std::wstring_view target) {
    return StartsWithNoCase(target, L"HTTP") || StartsWithNoCase(target, L"WWW.");
}

std::optional<LinkEntry> ParseLinkLine(std::wstring_view line) {
    const std::wstring upper = ToUpper(line);
    const std::size_t location = upper.find(kLocation);
    if (location == npos)
        return std::nullopt;
    // "<NAME>" is searched only after "<LOCATION>", so a line with the two in the other order is
    // rejected.
    const std::size_t name = upper.find(kName, location + kLocation.size());
    if (name == npos)
        return std::nullopt;

    LinkEntry link;
    link.target = Trim(line.substr(0, location));
    link.location = Trim(line.substr(location + kLocation.size(), name - location - kLocation.size()));
    link.name = ToNextMarker(line, name + kName.size());
    // A non-web target is its own default icon with index "0", and a later "<ICON>" replaces it.
    // Web targets get no default icon.
    if (!IsWebTarget(link.target)) {
        link.iconFile = link.target;
        link.iconIndex = L"0";
    }
    link.noUac = upper.find(kNoUac) != npos;
    if (const std::size_t at = upper.find(kArguments); at != npos)
        link.arguments = ToNextMarker(line, at + kArguments.size());
    if (const std::size_t at = upper.find(kIcon); at != npos) {
        const std::wstring icon = IconText(line, upper, at + kIcon.size());
        // For "<ICON> <PROGRAMFOLDER>\a.ico,2" the file is "<PROGRAMFOLDER>\a.ico" and the index
        // is "2". Without a comma only the file changes, and the default index stays.
        const std::size_t comma = icon.find(L',');
        if (comma == npos) {
            link.iconFile = icon;
        } else {
            link.iconFile = Trim(std::wstring_view(icon).substr(0, comma));
            link.iconIndex = ToNextMarker(icon, comma + 1);
        }
    }
    if (const std::size_t at = upper.find(kWindowState); at != npos)
        link.windowState = WindowState(ToNextMarker(line, at + kWindowState.size()));
    return link;
}

std::vector<LinkEntry> ParseLinks(std::span<const std::wstring> lines) {
    std::vector<LinkEntry> links;
    for (const std::wstring& line : lines) {
        if (Trim(line).empty())
            continue;
        if (auto link = ParseLinkLine(line))
            links.push_back(std::move(*link));
    }
    return links;
}

} // namespace zev
