/*
 * Parses the uninstaller's command line and builds the one that starts its self-removing copy.
 * ParseUninstallCommandLine first tries the /REMOVEAFTEREXIT: form, where the text after the
 * handles is read only as paths. Otherwise it splits off the definition path, either quoted or
 * running up to the first " /", and looks for each switch as a case-insensitive substring of the
 * rest. FormatSelfRemoval writes the form that ParseSelfRemoval reads back, with every path
 * quoted.
 */
#include "uninstall_command_line.h"

#include "core/number.h"
#include "core/text.h"

namespace zev::uninstall {

namespace {

constexpr std::wstring_view kSelfRemoval = L"/REMOVEAFTEREXIT:";

// The paths that follow the handles: quoted, or (without blanks) unquoted, separated by blanks.
std::vector<std::wstring> Paths(std::wstring_view text) {
    std::vector<std::wstring> paths;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(L' ', at)) != std::wstring_view::npos) {
        const bool quoted = text[at] == L'"';
        const std::size_t start = quoted ? at + 1 : at;
        const std::size_t end = text.find(quoted ? L'"' : L' ', start);
        paths.emplace_back(text.substr(start, end == std::wstring_view::npos ? end : end - start));
        // Stepping past the closing quote or blank keeps the loop moving forward; at the end of
        // the text it stops.
        at = end == std::wstring_view::npos ? text.size() : end + 1;
    }
    return paths;
}

std::optional<SelfRemovalRequest> ParseSelfRemoval(std::wstring_view text) {
    if (!StartsWithNoCase(text, kSelfRemoval))
        return std::nullopt;
    text.remove_prefix(kSelfRemoval.size());
    const std::size_t blank = text.find(L' ');
    const std::wstring_view handles = text.substr(0, blank);
    const std::size_t comma = handles.find(L',');
    const auto process = ParseDecimal(handles.substr(0, comma));
    const auto lock = comma == std::wstring_view::npos ? std::optional<std::uint32_t>(0)
                                                       : ParseDecimal(handles.substr(comma + 1));
    // A zero or unreadable process, an unreadable lock, or no blank after the handles rejects the
    // whole line.
    if (!process || *process == 0 || !lock || blank == std::wstring_view::npos)
        return std::nullopt;
    std::vector<std::wstring> paths = Paths(text.substr(blank));
    // The first path is the program and must not be empty; the remaining paths are the folders.
    if (paths.empty() || paths.front().empty())
        return std::nullopt;
    SelfRemovalRequest request{*process, *lock, paths.front(), {}};
    request.folders.assign(paths.begin() + 1, paths.end());
    return request;
}

} // namespace

std::wstring FormatSelfRemoval(const SelfRemovalRequest& request) {
    std::wstring text = std::wstring(kSelfRemoval) + std::to_wstring(request.process) + L"," +
                        std::to_wstring(request.lock) + L" \"" + request.program + L"\"";
    for (const std::wstring& folder : request.folders)
        text += L" \"" + folder + L"\"";
    return text;
}

UninstallCommandLine ParseUninstallCommandLine(std::wstring_view arguments) {
    UninstallCommandLine parsed;
    const std::wstring text = Trim(arguments);
    // The copy's command line holds paths only: no switch is looked for in them.
    parsed.selfRemoval = ParseSelfRemoval(text);
    if (parsed.selfRemoval)
        return parsed;
    std::wstring switches;
    // A quoted definition path ends at the next quote, and the switches follow it; without a
    // closing quote the whole rest is the path and there are no switches.
    if (!text.empty() && text.front() == L'"') {
        const std::size_t close = text.find(L'"', 1);
        parsed.definitionPath = text.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
        switches = close == std::wstring::npos ? L"" : text.substr(close + 1);
    } else {
        // Unquoted paths (written by earlier installs) may hold blanks: the path runs to the first switch.
        const std::size_t at = text.starts_with(L"/") ? 0 : text.find(L" /");
        parsed.definitionPath = Trim(text.substr(0, at == std::wstring::npos ? text.size() : at));
        switches = at == std::wstring::npos ? L"" : text.substr(at);
    }
    const std::wstring upper = ToUpper(switches);
    // Each switch is found as a substring anywhere in the upper-cased switch text, so switches may
    // come in any order and case.
    parsed.automatic = upper.find(L"/AUTO") != std::wstring::npos;
    parsed.upgradeRemoval = upper.find(L"/NS") != std::wstring::npos;
    parsed.keepRegistry = upper.find(L"/NR") != std::wstring::npos;
    parsed.getSetAcl = upper.find(L"/GETSETACL") != std::wstring::npos;
    if (const std::size_t at = upper.find(L"/PROCREG:"); at != std::wstring::npos) {
        // The folder is cut from the original-case text at the offset found in the upper-cased
        // copy: quoted up to its closing quote, or unquoted up to the next " /". E.g.
        // /PROCREG:"C:\App\" gives C:\App.
        std::wstring folder = Trim(switches.substr(at + 9));
        if (!folder.empty() && folder.front() == L'"') {
            const std::size_t close = folder.find(L'"', 1);
            folder = folder.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
        } else {
            folder = Trim(folder.substr(0, folder.find(L" /")));
        }
        parsed.registerFolder = WithoutTrailingBackslash(folder);
    }
    return parsed;
}

} // namespace zev::uninstall
