#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/system_info.h"

namespace zev {

// The newest Windows the program knows; newer ones are refused unless the definition lifts the limit.
inline constexpr int kMaxOsMajor = 6;
inline constexpr int kMaxOsMinor = 9;

// True when the running Windows matches an entry of a comma-separated list of Windows names ("XPSP2",
// "VISTA", "7SP0", "2012R2", "ALL32BIT", ...). An empty list, or an unknown version (major 0), never
// matches.
bool MatchesOsList(std::wstring_view list, const SystemInfo& system);

// True when the version lies beyond the newest one the program knows.
bool IsNewerThanKnown(const SystemInfo& system);

// The excluded-systems list with the entries of the components' own lists that it lacks (compared
// exactly, without regard to case), joined with ",".
std::wstring MergeOsLists(const std::wstring& list, const std::vector<std::wstring>& componentLists);

} // namespace zev
