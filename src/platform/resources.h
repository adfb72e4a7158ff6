#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/packed_blob.h"

namespace zev::platform {

// The bytes of a resource of the running program; empty when it does not exist.
std::optional<std::string_view> ResourceBytes(const wchar_t* type, int number);
bool ResourceExists(const wchar_t* type, int number);
// A resource packed at build time (cmake/pack-blob.pl), unpacked and checked; empty when it does not exist.
std::optional<UnpackedBlob> PackedResourceBytes(const wchar_t* type, int number);

// The embedded manifest (RT_MANIFEST 1) of another program, read without loading it as code; empty when
// the program or the resource cannot be read.
std::optional<std::string> ManifestOfProgram(const std::wstring& path);

// A string of the program's string table; empty when it has none.
std::wstring LoadTableString(int id);

} // namespace zev::platform
