#pragma once

#include <string_view>

namespace zev::platform {

// Writes a file that must not exist yet: an existing file is never replaced. False on any failure.
bool WriteNewFile(std::wstring_view path, std::string_view bytes);

} // namespace zev::platform
