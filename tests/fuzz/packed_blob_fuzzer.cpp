// Arbitrary bytes as a packed file carried inside setup.exe: unpacking never reads or writes out of
// bounds, never allocates more than the data could hold, and hands out bytes only when they are exactly
// what the header promised.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/packed_blob.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view packed(reinterpret_cast<const char*>(data), size);
    const zev::UnpackedBlob unpacked = zev::UnpackBlob(packed);
    if (unpacked.bytes.has_value() == !unpacked.problem.empty())
        __builtin_trap();
    if (unpacked.bytes) {
        const std::uint32_t promised =
            data[4] | data[5] << 8 | data[6] << 16 | static_cast<std::uint32_t>(data[7]) << 24;
        const std::uint32_t checksum =
            data[8] | data[9] << 8 | data[10] << 16 | static_cast<std::uint32_t>(data[11]) << 24;
        const auto* bytes = reinterpret_cast<const Bytef*>(unpacked.bytes->data());
        if (unpacked.bytes->size() != promised ||
            crc32(0L, bytes, static_cast<uInt>(unpacked.bytes->size())) != checksum)
            __builtin_trap();
    }
    return 0;
}
