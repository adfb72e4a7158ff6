/*
 * Chooses and orders the processes whose tokens are tried. The first 98 indices are kept in order;
 * after that each explorer overwrites the earliest kept non-explorer. A stable partition then
 * moves explorers ahead while keeping the system's order within each group.
 */
#include "system/user_candidates.h"

#include <algorithm>

#include "core/text.h"

namespace zev {

namespace {

constexpr std::size_t kKept = 98;

bool IsExplorer(const std::wstring& path) {
    return ContainsNoCase(path, L"EXPLORER.EXE");
}

} // namespace

std::vector<std::size_t> UserProcessCandidates(const std::vector<std::wstring>& paths) {
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (kept.size() < kKept) {
            kept.push_back(i);
            continue;
        }
        if (!IsExplorer(paths[i]))
            continue;
        const auto other =
            std::find_if(kept.begin(), kept.end(), [&](std::size_t k) { return !IsExplorer(paths[k]); });
        // When all 98 kept entries are explorers, further explorers are dropped.
        if (other != kept.end())
            *other = i;
    }
    std::stable_partition(kept.begin(), kept.end(), [&](std::size_t k) { return IsExplorer(paths[k]); });
    return kept;
}

} // namespace zev
