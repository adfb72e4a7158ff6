#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/link_entry.h"

namespace zev {

// True for a target that is a web address ("HTTP..." or "WWW.", any case).
bool IsWebTarget(std::wstring_view target);

// One <LINKS> line; empty when it lacks "<LOCATION>" or "<NAME>" after it.
std::optional<LinkEntry> ParseLinkLine(std::wstring_view line);

std::vector<LinkEntry> ParseLinks(std::span<const std::wstring> lines);

} // namespace zev
