/*
 * Rewrites link locations between their all-users and current-user forms and reports which form a
 * set of links uses. SwitchLinkScope passes each link's location through Switch, first for the
 * four built-in keyword pairs and then for each caller-supplied pair of resolved folders. Each
 * call rewrites the location in place, so a later pair sees the result of an earlier one.
 * DetermineLinkScope looks only at the keywords, ignoring case, and folds every link into two
 * flags that decide its answer.
 */
#include "system/link_scope.h"

#include "core/text.h"

namespace zev {

namespace {

// One location keyword in its all-users spelling and its current-user spelling.
struct KeywordPair {
    const wchar_t* allUsers;
    const wchar_t* currentUser;
};

constexpr KeywordPair kKeywordPairs[] = {
    {L"DESKTOPALL", L"DESKTOPUSER"},
    {L"STARTMENUALL", L"STARTMENUUSER"},
    {L"PROGRAMSALL", L"PROGRAMSUSER"},
    {L"STARTUPALL", L"STARTUPUSER"},
};

// Finds the first case-insensitive match of the source path (trailing backslash removed) and
// returns the destination path followed by the text after that match. Example: "desktopall\App"
// with ToCurrentUser gives from "DESKTOPALL", found at 0, so the result is "DESKTOPUSER" + "\App".
// No match leaves the location untouched.
void Switch(std::wstring& location, std::wstring_view allUsers, std::wstring_view currentUser,
            LinkScopeDirection direction) {
    const bool toUser = direction == LinkScopeDirection::ToCurrentUser;
    const std::wstring from = ToUpper(WithoutTrailingBackslash(toUser ? allUsers : currentUser));
    const std::wstring to = WithoutTrailingBackslash(toUser ? currentUser : allUsers);
    const std::size_t at = ToUpper(location).find(from);
    if (at == std::wstring::npos)
        return;
    location = to + location.substr(at + from.size());
}

} // namespace

void SwitchLinkScope(std::vector<LinkEntry>& links, LinkScopeDirection direction,
                     const std::vector<LinkScopePair>& folderPairs) {
    for (LinkEntry& link : links) {
        for (const KeywordPair& pair : kKeywordPairs)
            Switch(link.location, pair.allUsers, pair.currentUser, direction);
        for (const LinkScopePair& pair : folderPairs) {
            // An empty source would match at position 0 and put the destination path in front of
            // every location, so a pair with either side blank is skipped.
            if (!Trim(pair.allUsers).empty() && !Trim(pair.currentUser).empty())
                Switch(link.location, pair.allUsers, pair.currentUser, direction);
        }
    }
}

LinkScopeCheck DetermineLinkScope(const std::vector<LinkEntry>& links) {
    // Both flags only ever turn on: every keyword of every link is ORed in, so one link of each
    // kind is enough for a mixture.
    bool all = false;
    bool user = false;
    for (const LinkEntry& link : links) {
        for (const KeywordPair& pair : kKeywordPairs) {
            all = all || ContainsNoCase(link.location, pair.allUsers);
            user = user || ContainsNoCase(link.location, pair.currentUser);
        }
    }
    // A mixture returns an empty scope with the message, as does the case with no keyword at all
    // below.
    if (all && user)
        return {
            L"",
            L"ERROR: You currently have specified both ALL and USER link locations. This is not "
            L"recommended - you should pick one or the other. Normally Setup will allow a mixture (though "
            L"not recommended) but because you have specified the SHOWLINKCHANGEOPTION:1 setting, you "
            L"cannot continue. Setup will now end."};
    if (all)
        return {L"ALL", L""};
    if (user)
        return {L"USER", L""};
    return {
        L"",
        L"ERROR: You specified to use the SHOWLINKCHANGEOPTION:1, but in order for this to work, you must "
        L"have at least 1 link location that uses one of the built-in keywords (DesktopALL, DesktopUser, "
        L"ProgramsALL, etc.) Setup will now end."};
}

} // namespace zev
