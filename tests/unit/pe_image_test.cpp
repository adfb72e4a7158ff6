/*
 * Tests the PE helpers on images assembled byte by byte. Image writes an MZ header whose pointer
 * at 0x3C leads to a PE signature, a COFF header with one section, and a PE32 or PE32+ optional
 * header with 16 data directories; Signed then fills in the certificate table entry. FindPeFields
 * must locate the checksum and certificate entry in both formats and refuse broken headers, and
 * PeChecksum is checked on small buffers with worked sums. UpdateChecksum and RemoveSignature must
 * edit an image in place only where they should, and leave anything else unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "zevbuild/pe_image.h"

namespace zev::build {
namespace {

constexpr std::size_t kPeAt = 0x80;
// The optional header follows the 4-byte PE signature and the 20-byte COFF header.
constexpr std::size_t kOptionalAt = kPeAt + 24;

// Writes width bytes of value, little-endian; the caller keeps at + width within bytes.
void Put(std::string& bytes, std::size_t at, std::uint32_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The headers of a program file as the linker lays them out, with one section whose data fills
// 0x200..0x380, then a body of varied bytes.
std::string Image(std::uint16_t magic, std::size_t length = 0x400) {
    std::string bytes(length, '\0');
    // Varied body bytes make the checksum depend on content. The headers stay zero apart from the
    // fields written below.
    for (std::size_t i = 0x200; i < length; ++i)
        bytes[i] = static_cast<char>(i * 7);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    Put(bytes, 0x3C, kPeAt, 4);
    bytes.replace(kPeAt, 4, std::string("PE\0\0", 4));
    const bool plus = magic == 0x20B;
    Put(bytes, kPeAt + 4 + 16, plus ? 240 : 224, 2); // SizeOfOptionalHeader: 16 data directories
    Put(bytes, kOptionalAt, magic, 2);
    Put(bytes, kOptionalAt + (plus ? 108 : 92), 16, 4); // NumberOfRvaAndSizes
    Put(bytes, kPeAt + 4 + 2, 1, 2);                    // NumberOfSections
    // Section headers start right after the optional header. The single header's SizeOfRawData and
    // PointerToRawData place its data at 0x200..0x380, so a 0x80-byte certificate table at 0x380
    // ends a 0x400-byte file.
    const std::size_t section = kOptionalAt + (plus ? 240 : 224);
    Put(bytes, section + 16, 0x180, 4); // SizeOfRawData
    Put(bytes, section + 20, 0x200, 4); // PointerToRawData
    return bytes;
}

std::size_t SecurityEntry(std::uint16_t magic) {
    // Data directories begin at 96 in PE32 and at 112 in PE32+, 8 bytes each. The certificate
    // table is entry 4, which puts it at kOptionalAt + 128 for 0x10B and kOptionalAt + 144 for
    // 0x20B.
    return kOptionalAt + (magic == 0x20B ? 112 : 96) + 4 * 8;
}

// An image with a certificate table of `size` bytes at `offset`.
std::string Signed(std::uint16_t magic, std::uint32_t offset, std::uint32_t size, std::size_t length) {
    std::string bytes = Image(magic, length);
    Put(bytes, SecurityEntry(magic), offset, 4);
    Put(bytes, SecurityEntry(magic) + 4, size, 4);
    return bytes;
}

TEST(PeImage, FindsTheFieldsOfBothFormats) {
    for (const std::uint16_t magic : {0x10B, 0x20B}) {
        const auto fields = FindPeFields(Signed(magic, 0x380, 0x80, 0x400));
        ASSERT_TRUE(fields) << magic;
        // The checksum sits at 64 in both optional header formats.
        EXPECT_EQ(fields->checksumOffset, kOptionalAt + 64) << magic;
        EXPECT_EQ(fields->securityEntryOffset, SecurityEntry(magic)) << magic;
        EXPECT_EQ(fields->certificatesOffset, 0x380u) << magic;
        EXPECT_EQ(fields->certificatesSize, 0x80u) << magic;
    }
}

TEST(PeImage, RejectsWhatIsNotAProgramWithTheseFields) {
    const auto changed = [](auto change) {
        std::string bytes = Image(0x20B);
        change(bytes);
        return bytes;
    };
    // A pointer of 0x3FC leaves room for the signature but none for the COFF header. A size of 112
    // + 32 stops just before the PE32+ certificate entry, and a count of 4 directories leaves no
    // entry 4.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", std::string(0x400, 'x')},
        {"no MZ", changed([](std::string& b) { b[0] = 'X'; })},
        {"header pointer past the end", changed([](std::string& b) { Put(b, 0x3C, 0x7FFFFFF0, 4); })},
        {"header pointer at the very end", changed([](std::string& b) { Put(b, 0x3C, 0x400 - 4, 4); })},
        {"no PE signature", changed([](std::string& b) { b[kPeAt + 2] = 'x'; })},
        {"unknown optional header", changed([](std::string& b) { Put(b, kOptionalAt, 0x107, 2); })},
        {"four data directories", changed([](std::string& b) { Put(b, kOptionalAt + 108, 4, 4); })},
        {"optional header too small", changed([](std::string& b) { Put(b, kPeAt + 20, 112 + 32, 2); })},
        {"cut inside the optional header", Image(0x20B).substr(0, kOptionalAt + 100)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(FindPeFields(c.bytes)) << c.what;
}

TEST(PeImage, ChecksumFoldsCarriesSkipsItsFieldAndAddsTheLength) {
    // The sum adds little-endian 16-bit words, folds any carry above 16 bits back in, skips the
    // four bytes at field and then adds the byte length. For ff ff 02 00, 0xFFFF + 2 = 0x10001
    // folds to 2, and 2 + 4 = 6. With the field at 1, bytes 1..4 are skipped, so byte 0 counts as
    // the low byte 0x10 and byte 5 as the high byte 0x6000.
    const struct {
        std::string_view bytes;
        std::size_t field;
        std::uint32_t sum;
    } cases[] = {
        {"", 0, 0},
        {std::string_view("\x01\x00\x02\x00", 4), 100, 1 + 2 + 4},
        {std::string_view("\xff\xff\x02\x00", 4), 100, 2 + 4},                   // carry folded
        {std::string_view("\x01\x00\xaa\xbb\xcc\xdd\x03", 7), 2, 1 + 3 + 7},     // odd length
        {std::string_view("\x10\x20\x30\x40\x50\x60", 6), 1, 0x10 + 0x6000 + 6}, // odd field
        {std::string_view("\xff\xff\xff\xff\xff\xff", 6), 100, 0xFFFF + 6}, // stays 0xFFFF, never wraps to 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(PeChecksum(c.bytes, c.field), c.sum) << c.bytes.size() << " bytes, field at " << c.field;
}

TEST(PeImage, UpdatedChecksumDependsOnTheContentOnly) {
    std::string image = Image(0x20B);
    // The checksum field is left out of its own sum, so a second update over the first must
    // produce the same bytes.
    Put(image, kOptionalAt + 64, 0xDEADBEEF, 4); // a stale value, as the resource update leaves it
    ASSERT_TRUE(UpdateChecksum(image));
    const std::string once = image;
    ASSERT_TRUE(UpdateChecksum(image));
    EXPECT_EQ(image, once);
    // Everything after the 4-byte checksum field stays as Image wrote it.
    EXPECT_EQ(image.substr(kOptionalAt + 68), Image(0x20B).substr(kOptionalAt + 68));

    // 0x300 lies in the section's data, so the new sum must differ from the one kept in once.
    image[0x300] ^= 1;
    ASSERT_TRUE(UpdateChecksum(image));
    EXPECT_NE(image.substr(kOptionalAt + 64, 4), once.substr(kOptionalAt + 64, 4));

    // Text without an MZ header is refused and left untouched.
    std::string text(0x400, 'x');
    EXPECT_FALSE(UpdateChecksum(text));
    EXPECT_EQ(text, std::string(0x400, 'x'));
}

TEST(PeImage, RemovingASignatureClearsItsEntryAndCutsTheTableOff) {
    // Only a table that ends the file and lies wholly past the headers and section data is cut
    // off. 0x380 + 0x80 = 0x400 shrinks the file to 0x380. 0x300 + 0x80 stops short of the end and
    // 0x380 + 0x800 overshoots it. 0x10 + 0x3F0 and 0x300 + 0x100 do end the file, but they
    // overlap the headers or the data at 0x200..0x380. All four of these keep their length and
    // only lose the entry.
    const struct {
        const char* what;
        std::uint32_t offset;
        std::uint32_t size;
        std::size_t length;
        bool removed;
        std::size_t lengthAfter;
    } cases[] = {
        {"table ends the file", 0x380, 0x80, 0x400, true, 0x380},
        {"bytes appended after the table", 0x300, 0x80, 0x400, true, 0x400},
        {"table past the end", 0x380, 0x800, 0x400, true, 0x400},
        {"table over the headers", 0x10, 0x3F0, 0x400, true, 0x400},
        {"table over the section's data", 0x300, 0x100, 0x400, true, 0x400},
        {"no signature", 0, 0, 0x400, false, 0x400},
    };
    for (const auto& c : cases) {
        std::string image = Signed(0x20B, c.offset, c.size, c.length);
        EXPECT_EQ(RemoveSignature(image), c.removed) << c.what;
        EXPECT_EQ(image.size(), c.lengthAfter) << c.what;
        const auto fields = FindPeFields(image);
        ASSERT_TRUE(fields) << c.what;
        EXPECT_EQ(fields->certificatesOffset, 0u) << c.what;
        EXPECT_EQ(fields->certificatesSize, 0u) << c.what;
        // The compared range includes the checksum field, so removal leaves that field as it was.
        EXPECT_EQ(image.substr(0, SecurityEntry(0x20B)), Image(0x20B).substr(0, SecurityEntry(0x20B)))
            << c.what;
    }

    std::string endless = Signed(0x20B, 0x380, 0x80, 0x400);
    // When the section table cannot be read to its end, the entry is still cleared but nothing is
    // cut.
    Put(endless, kPeAt + 4 + 2, 0xFFFF, 2); // a section table that runs past the end of the file
    EXPECT_TRUE(RemoveSignature(endless));
    EXPECT_EQ(endless.size(), 0x400u);

    std::string text(0x400, 'x');
    EXPECT_FALSE(RemoveSignature(text));
    EXPECT_EQ(text.size(), 0x400u);
}

} // namespace
} // namespace zev::build
