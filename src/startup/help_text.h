#pragma once

#include <string>

namespace zev {

inline constexpr wchar_t kHelpTitle[] = L"Installer Command-Line Help";

// The text of the command-line help message box.
std::wstring HelpText();

} // namespace zev
