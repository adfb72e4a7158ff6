#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zev {

// The order in which processes of the logged-on user are tried for their token, given the program
// paths of the usable ones in the system's order: at most 98 are kept (once 98 are kept, a further
// explorer replaces the first kept one that is not an explorer), and explorers are tried first.
// Returns indices into `paths`.
std::vector<std::size_t> UserProcessCandidates(const std::vector<std::wstring>& paths);

} // namespace zev
