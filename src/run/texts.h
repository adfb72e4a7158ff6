#pragma once

#include <string>

#include "run/run_state.h"

namespace zev {

// Text `offset` of the active language (English before a language is chosen).
std::wstring Text(const RunState& run, int offset);

// Text `offset` of the English block, for reasons written to files that callers parse.
std::wstring EnglishText(int offset);

} // namespace zev
