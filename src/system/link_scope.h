#pragma once

#include <string>
#include <vector>

#include "definition/link_entries.h"

namespace zev {

enum class LinkScopeDirection {
    ToCurrentUser = 1, // all-users locations become the current user's
    ToAllUsers = 2,    // the reverse
};

// An all-users folder and its current user's counterpart, both resolved.
struct LinkScopePair {
    std::wstring allUsers;
    std::wstring currentUser;
};

// The special folders (shell numbers) whose paths are switched, all users first: desktop, Start menu,
// Programs, Startup, favourites, documents, templates, application data.
inline constexpr int kLinkScopeFolders[8][2] = {{25, 0}, {22, 11}, {23, 2},  {24, 7},
                                                {31, 6}, {46, 5},  {45, 21}, {35, 26}};

// Moves every link between all users and the current user: first the location keywords, then the
// resolved folder pairs (a pair lacking either path is skipped). Each step sees the result of the one
// before it.
void SwitchLinkScope(std::vector<LinkEntry>& links, LinkScopeDirection direction,
                     const std::vector<LinkScopePair>& folderPairs);

// Which kind of keyword the links use, for the window's scope box: "ALL" or "USER"; a mixture, or no
// keyword at all, is an error with its message.
struct LinkScopeCheck {
    std::wstring scope;
    std::wstring error;
};
LinkScopeCheck DetermineLinkScope(const std::vector<LinkEntry>& links);

} // namespace zev
