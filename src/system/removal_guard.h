#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zev {

// Removal never reaches a folder the machine shares: a drive or network share root, the Windows and
// system folders, Program Files, or a user or common shell folder itself (`sharedFolders`, gathered on
// the machine). A folder inside them may go, with everything in it.

// The path with "." and ".." parts resolved and no trailing backslash; empty when it is not a full path
// or climbs above its root.
std::wstring ResolvedRemovalPath(std::wstring_view path);

// True when removing `line` (a file, a folder, or a pattern such as "C:\Windows\*.*") would reach a
// shared folder itself or everything in one: such a line removes nothing. A pattern in a shared folder
// is refused when it matches every name there ("*", "*.*", "*.log"); a named one ("app*.dll") is not.
bool RemovalRefused(std::wstring_view line, const std::vector<std::wstring>& sharedFolders);

} // namespace zev
