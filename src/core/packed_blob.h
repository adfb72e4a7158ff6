#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zev {

// A file carried inside a program in compressed form (the built-in uninstaller): "ZEVZ", the unpacked
// size and the CRC-32 of the unpacked bytes (4 bytes each, little-endian), then one zlib stream.
// cmake/pack-blob.pl writes it at build time.
struct UnpackedBlob {
    std::optional<std::string> bytes;
    std::wstring problem; // why there are no bytes
};

// The unpacked bytes, or why the blob cannot be trusted: a wrong header, a damaged or cut-off stream,
// bytes left over, or a size or checksum other than the header's.
UnpackedBlob UnpackBlob(std::string_view packed);

} // namespace zev
