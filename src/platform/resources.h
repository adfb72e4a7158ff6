#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace zev::platform {

// The bytes of a resource of the running program; empty when it does not exist.
std::optional<std::string_view> ResourceBytes(const wchar_t* type, int number);
bool ResourceExists(const wchar_t* type, int number);

// A string of the program's string table; empty when it has none.
std::wstring LoadTableString(int id);

} // namespace zev::platform
