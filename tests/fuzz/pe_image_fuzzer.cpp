// Arbitrary bytes as the setup program handed to the package builder: reading its header fields never
// goes out of bounds, a removed signature stays removed, and a written checksum is the file's own.
#include <cstddef>
#include <cstdint>
#include <string>

#include "zevbuild/pe_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zev::build;
    std::string image(reinterpret_cast<const char*>(data), size);
    const bool program = FindPeFields(image).has_value();

    const bool removed = RemoveSignature(image);
    const auto fields = FindPeFields(image);
    if (fields.has_value() != program || (removed && !program) || image.size() > size)
        __builtin_trap();
    if (fields && (fields->certificatesOffset != 0 || fields->certificatesSize != 0))
        __builtin_trap();

    if (UpdateChecksum(image) != program)
        __builtin_trap();
    if (fields) {
        const std::size_t at = fields->checksumOffset;
        const std::uint32_t stored =
            static_cast<std::uint8_t>(image[at]) | static_cast<std::uint8_t>(image[at + 1]) << 8 |
            static_cast<std::uint8_t>(image[at + 2]) << 16 |
            static_cast<std::uint32_t>(static_cast<std::uint8_t>(image[at + 3])) << 24;
        if (stored != PeChecksum(image, at))
            __builtin_trap();
    }
    return 0;
}
