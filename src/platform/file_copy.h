#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zev::platform {

enum class CopyKeeps {
    // The source's attributes and last-write time go with its bytes, as the system's own copy gives them.
    AttributesAndTime,
    // The bytes alone: a plain new file.
    BytesOnly,
};

struct FileCopyResult {
    // The system error that ended the copy; 0 when the target holds the source's bytes.
    unsigned long error = 0;
    // As read from the open source, when it could be opened.
    std::optional<std::uint64_t> sourceSize;
    std::uint64_t written = 0;
    explicit operator bool() const { return error == 0; }
};

// Copies `source` over `target` through one open handle each: every fact about the source comes from its
// handle, so each file costs two path lookups. A target that could not be written whole is deleted again.
FileCopyResult CopyFileData(std::wstring_view source, std::wstring_view target, CopyKeeps keeps);

} // namespace zev::platform
