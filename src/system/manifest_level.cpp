/*
 * Finds the execution level named inside a manifest's requestedExecutionLevel element. The text is
 * upper-cased byte by byte, ASCII letters only, so other bytes stay as they are. The first
 * occurrence of the element name is located, and only the span from its end to the next ">" is
 * searched for the three known level names. A missing element or a missing ">" gives an empty
 * result.
 */
#include "system/manifest_level.h"

#include <algorithm>

namespace zev {

namespace {

// Manifests are XML in UTF-8 or an ANSI code page; the names searched for are plain ASCII.
std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return upper;
}

} // namespace

std::wstring RequestedLevelInManifest(std::string_view manifest, LevelRule rule) {
    static constexpr std::string_view kElement = "REQUESTEDEXECUTIONLEVEL";
    const std::string upper = UpperAscii(manifest);
    const std::size_t element = upper.find(kElement);
    if (element == std::string::npos)
        return {};
    const std::size_t start = element + kElement.size();
    const std::size_t close = upper.find('>', start);
    if (close == std::string::npos)
        return {};
    const std::string_view inside = std::string_view(upper).substr(start, close - start);
    static constexpr struct {
        std::string_view upper;
        const wchar_t* name;
    } kLevels[] = {{"ASINVOKER", L"asInvoker"},
                   {"HIGHESTAVAILABLE", L"highestAvailable"},
                   {"REQUIREADMINISTRATOR", L"requireAdministrator"}};
    std::wstring level;
    // Levels are tested in table order. FirstWins stops at the first one present, and LastWins
    // keeps overwriting. Example: with both ASINVOKER and REQUIREADMINISTRATOR inside, FirstWins
    // gives "asInvoker" and LastWins gives "requireAdministrator".
    for (const auto& candidate : kLevels) {
        if (inside.find(candidate.upper) == std::string_view::npos)
            continue;
        level = candidate.name;
        if (rule == LevelRule::FirstWins)
            break;
    }
    return level;
}

} // namespace zev
