#pragma once

#include <string_view>

namespace zev::build {

// The command line, the exit codes and what each command does.
std::wstring_view UsageText();

} // namespace zev::build
