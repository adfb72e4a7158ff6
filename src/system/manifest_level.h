#pragma once

#include <string>
#include <string_view>

namespace zev {

// Which level wins when a manifest's requestedExecutionLevel element names more than one: an external
// manifest file gives the first of asInvoker, highestAvailable, requireAdministrator that occurs, an
// embedded one the last.
enum class LevelRule { FirstWins, LastWins };

// The level a manifest text asks for ("asInvoker", "highestAvailable" or "requireAdministrator"), found
// between the element's name and the ">" that closes it, in any letter case; empty when none.
std::wstring RequestedLevelInManifest(std::string_view manifest, LevelRule rule);

} // namespace zev
