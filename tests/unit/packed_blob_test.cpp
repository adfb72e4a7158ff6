/*
 * Checks UnpackBlob against blobs built here in the layout it reads: a four-byte magic, the
 * unpacked size and a CRC-32 of the unpacked bytes (both little-endian), then a zlib stream. Pack
 * builds a good blob. One test requires varied, tiny and highly repetitive bodies to come back
 * byte for byte. The other damages a good blob in a dozen ways and requires each result to carry
 * no bytes and a non-empty reason.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>

#include "core/packed_blob.h"

namespace zev {
namespace {

// Writes the lowest byte first, so 20002 (0x4E22) becomes 0x22, 0x4E, 0x00, 0x00.
std::string LittleEndian32(std::uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// The layout cmake/pack-blob.pl writes.
std::string Pack(const std::string& bytes) {
    // compressBound sizes the buffer for the worst case. compress2 then writes the real stream
    // length back into length, and the resize drops the unused tail so nothing follows the stream.
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    std::string stream(length, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(stream.data()), &length,
                        reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()), 9),
              Z_OK);
    stream.resize(length);
    const uLong checksum =
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    return "ZEVZ" + LittleEndian32(static_cast<std::uint32_t>(bytes.size())) +
           LittleEndian32(static_cast<std::uint32_t>(checksum)) + stream;
}

// A program-like body: repetitive enough to compress, with every byte value present.
std::string SampleBody() {
    std::string bytes = "MZ";
    for (int i = 0; i < 20000; ++i)
        bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

TEST(PackedBlob, UnpacksToTheOriginalBytes) {
    // The one-byte body and the 100000 zero bytes cover the smallest input and one that compresses
    // far below its size.
    for (const std::string& body : {SampleBody(), std::string("x"), std::string(100000, '\0')}) {
        const UnpackedBlob unpacked = UnpackBlob(Pack(body));
        ASSERT_TRUE(unpacked.bytes) << std::string(unpacked.problem.begin(), unpacked.problem.end());
        EXPECT_EQ(*unpacked.bytes, body);
    }
}

// Every kind of damage is refused with a reason, never handed out as a program.
TEST(PackedBlob, RefusesDamagedBlobs) {
    // good packs SampleBody, which is 2 + 20000 = 20002 bytes, so the size cases write 20003 and
    // 20001. "header only" keeps the 12 bytes before the stream, and flipping bit 0 of byte 8
    // changes the low byte of the stored CRC.
    const std::string good = Pack(SampleBody());
    const struct {
        const char* what;
        std::function<std::string(std::string)> damage;
    } cases[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"header only", [](std::string b) { return b.substr(0, 12); }},
        {"the plain program", [](std::string) { return SampleBody(); }},
        {"wrong magic", [](std::string b) { return b.replace(0, 4, "ZEVY"); }},
        {"stream cut off", [](std::string b) { return b.substr(0, b.size() - 40); }},
        {"last byte lost", [](std::string b) { return b.substr(0, b.size() - 1); }},
        {"byte flipped in the stream", [](std::string b) { return b[b.size() / 2] ^= 0x5A, b; }},
        {"size one larger", [](std::string b) { return b.replace(4, 4, LittleEndian32(20003)); }},
        {"size one smaller", [](std::string b) { return b.replace(4, 4, LittleEndian32(20001)); }},
        {"impossible size", [](std::string b) { return b.replace(4, 4, LittleEndian32(0xFFFFFFF0u)); }},
        {"checksum off by one", [](std::string b) { return b[8] ^= 1, b; }},
        {"bytes after the stream", [](std::string b) { return b + "tail"; }},
    };
    for (const auto& c : cases) {
        // Each damage works on its own copy of good, since the lambdas take the string by value.
        const UnpackedBlob unpacked = UnpackBlob(c.damage(good));
        EXPECT_FALSE(unpacked.bytes) << c.what;
        EXPECT_FALSE(unpacked.problem.empty()) << c.what;
    }
}

} // namespace
} // namespace zev
