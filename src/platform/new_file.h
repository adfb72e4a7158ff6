#pragma once

#include <string_view>

#include "platform/handles.h"

namespace zev::platform {

// A file that must not exist yet, opened for writing: an existing file is never replaced.
UniqueFile CreateNewFile(std::wstring_view path);

// Writes a file that must not exist yet: an existing file is never replaced. False on any failure.
bool WriteNewFile(std::wstring_view path, std::string_view bytes);

// Puts `replacement` in the place of `target` in one step: either `target` holds the replacement's
// bytes afterwards or it is untouched. `replacement` is gone on success.
bool ReplaceWith(std::wstring_view target, std::wstring_view replacement);

} // namespace zev::platform
