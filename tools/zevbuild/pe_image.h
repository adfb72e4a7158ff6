#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The few header fields of a Windows program file that packaging rewrites around the resource update:
// the checksum, which the update leaves stale, and the certificate table of a signature, which the
// update breaks. Portable: the bytes are read and changed in memory.
namespace zev::build {

struct PeFields {
    std::size_t checksumOffset = 0;       // the optional header's CheckSum
    std::size_t securityEntryOffset = 0;  // data directory entry 4: file offset and size of the certificates
    std::uint32_t certificatesOffset = 0; // a file offset, not an address
    std::uint32_t certificatesSize = 0;
    std::uint64_t programEnd = 0; // end of headers and section data; UINT64_MAX: section table past the end
};

// The fields of a PE32 or PE32+ image; nullopt when `image` is not one whose headers hold them.
std::optional<PeFields> FindPeFields(std::string_view image);

// The image's checksum as the system computes it: a 16-bit folded sum of the file with the CheckSum
// field counted as zero, plus the file's length.
std::uint32_t PeChecksum(std::string_view image, std::size_t checksumOffset);

// Removes a signature: the certificate table's directory entry is cleared and the table itself cut off
// when it ends the file, past the program's own bytes (where signing tools append it). False when the
// image has no signature or is not a PE image.
bool RemoveSignature(std::string& image);

// Writes the correct checksum into the image; false when it is not a PE image.
bool UpdateChecksum(std::string& image);

} // namespace zev::build
