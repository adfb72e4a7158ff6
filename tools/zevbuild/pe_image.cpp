#include "pe_image.h"

#include <algorithm>

namespace zev::build {

namespace {

constexpr std::size_t kNewHeaderPointer = 0x3C;      // e_lfanew in the DOS header
constexpr std::size_t kFileHeaderSize = 20;          // after the "PE\0\0" signature
constexpr std::size_t kSectionCountField = 2;        // NumberOfSections, in the file header
constexpr std::size_t kOptionalHeaderSizeField = 16; // SizeOfOptionalHeader, in the file header
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kSectionRawSizeField = 16; // SizeOfRawData, then PointerToRawData
constexpr std::size_t kChecksumField = 64;       // in the optional header, PE32 and PE32+ alike
constexpr std::uint16_t kMagicPe32 = 0x10B;
constexpr std::uint16_t kMagicPe32Plus = 0x20B;
constexpr std::size_t kSecurityEntry = 4;
constexpr std::size_t kDirectoryEntrySize = 8;

std::uint32_t Read16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8;
}

std::uint32_t Read32(std::string_view bytes, std::size_t at) {
    return Read16(bytes, at) | Read16(bytes, at + 2) << 16;
}

void Write32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

std::optional<PeFields> FindPeFields(std::string_view image) {
    if (image.size() < kNewHeaderPointer + 4 || !image.starts_with("MZ"))
        return std::nullopt;
    const std::size_t peHeader = Read32(image, kNewHeaderPointer);
    const std::size_t optionalHeader = peHeader + 4 + kFileHeaderSize;
    if (peHeader > image.size() || image.size() - peHeader < 4 + kFileHeaderSize + 2 ||
        image.substr(peHeader, 4) != std::string_view("PE\0\0", 4))
        return std::nullopt;
    const std::size_t optionalSize = Read16(image, peHeader + 4 + kOptionalHeaderSizeField);
    const std::uint32_t magic = Read16(image, optionalHeader);
    // Where the count of data directories and the directories themselves sit differs by format.
    std::size_t countField = 0;
    if (magic == kMagicPe32)
        countField = 92;
    else if (magic == kMagicPe32Plus)
        countField = 108;
    else
        return std::nullopt;
    const std::size_t securityEntry = countField + 4 + kSecurityEntry * kDirectoryEntrySize;
    if (optionalSize < securityEntry + kDirectoryEntrySize || image.size() - optionalHeader < optionalSize ||
        Read32(image, optionalHeader + countField) <= kSecurityEntry)
        return std::nullopt;

    PeFields fields;
    // The program's own bytes: the headers up to the end of the section table, and every section's data.
    const std::size_t sectionTable = optionalHeader + optionalSize;
    const std::size_t sections = Read16(image, peHeader + 4 + kSectionCountField);
    fields.programEnd = sectionTable + sections * kSectionHeaderSize;
    if (fields.programEnd > image.size()) {
        fields.programEnd = UINT64_MAX;
    } else {
        for (std::size_t i = 0; i < sections; ++i) {
            const std::size_t at = sectionTable + i * kSectionHeaderSize + kSectionRawSizeField;
            const std::uint64_t rawSize = Read32(image, at);
            const std::uint64_t rawData = Read32(image, at + 4);
            if (rawSize != 0)
                fields.programEnd = std::max(fields.programEnd, rawData + rawSize);
        }
    }
    fields.checksumOffset = optionalHeader + kChecksumField;
    fields.securityEntryOffset = optionalHeader + securityEntry;
    fields.certificatesOffset = Read32(image, fields.securityEntryOffset);
    fields.certificatesSize = Read32(image, fields.securityEntryOffset + 4);
    return fields;
}

std::uint32_t PeChecksum(std::string_view image, std::size_t checksumOffset) {
    const auto byteAt = [&](std::size_t at) -> std::uint32_t {
        if (at >= image.size() || (at >= checksumOffset && at < checksumOffset + 4))
            return 0;
        return static_cast<std::uint8_t>(image[at]);
    };
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < image.size(); at += 2) {
        sum += byteAt(at) | byteAt(at + 1) << 8;
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return sum + static_cast<std::uint32_t>(image.size());
}

bool RemoveSignature(std::string& image) {
    const auto fields = FindPeFields(image);
    if (!fields || (fields->certificatesOffset == 0 && fields->certificatesSize == 0))
        return false;
    Write32(image, fields->securityEntryOffset, 0);
    Write32(image, fields->securityEntryOffset + 4, 0);
    // A table that does not end the file (something was appended after it), or that reaches into the
    // program's own bytes, is left as unused bytes: only what is surely the signature goes.
    const std::uint64_t end = std::uint64_t{fields->certificatesOffset} + fields->certificatesSize;
    if (end == image.size() && fields->certificatesOffset >= fields->programEnd)
        image.resize(fields->certificatesOffset);
    return true;
}

bool UpdateChecksum(std::string& image) {
    const auto fields = FindPeFields(image);
    if (!fields)
        return false;
    Write32(image, fields->checksumOffset, PeChecksum(image, fields->checksumOffset));
    return true;
}

} // namespace zev::build
