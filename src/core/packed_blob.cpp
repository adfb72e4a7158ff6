/*
 * Checks and unpacks a compressed blob. It reads the 12-byte header, rejects sizes that no stream
 * of the given length could produce, and inflates the whole stream in one call into a buffer of
 * exactly the stated size. Each refusal gives a reason text instead of bytes. The order of the
 * checks after inflating decides which reason is reported.
 */
#include "core/packed_blob.h"

#include <zlib.h>

#include <cstdint>

namespace zev {

namespace {

constexpr std::string_view kMagic = "ZEVZ";
constexpr std::size_t kHeaderSize = 12;
// Far above anything we carry; a larger header is damage, not a program.
constexpr std::uint32_t kLargestUnpacked = 256u * 1024 * 1024;

// Bytes are read from the fourth back to the first so that the first ends lowest: 01 02 00 00
// gives 0x201, which is 513.
std::uint32_t ReadLittleEndian32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    return value;
}

UnpackedBlob Refused(std::wstring problem) {
    return {std::nullopt, std::move(problem)};
}

} // namespace

UnpackedBlob UnpackBlob(std::string_view packed) {
    if (packed.size() < kHeaderSize || packed.substr(0, kMagic.size()) != kMagic)
        return Refused(L"it has no packed-file header");
    // The size sits after the four magic bytes and the checksum after the size.
    const std::uint32_t size = ReadLittleEndian32(packed.substr(4, 4));
    const std::uint32_t checksum = ReadLittleEndian32(packed.substr(8, 4));
    const std::string_view stream = packed.substr(kHeaderSize);
    // deflate shrinks by at most 1032 to 1: a larger size cannot be right, and is never allocated.
    if (size > kLargestUnpacked || size / 1032 > stream.size())
        return Refused(L"its header names an impossible size");

    // The buffer is exactly the stated size, so inflate can never write past it. An overlong
    // stream shows up instead as a full buffer.
    std::string bytes(size, '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return Refused(L"the decompressor could not start");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(bytes.data());
    z.avail_out = static_cast<uInt>(bytes.size());
    // With Z_FINISH and all input and output handed over at once, the stream must end within this
    // single call.
    const int result = inflate(&z, Z_FINISH);
    const uLong produced = z.total_out;
    const uInt unread = z.avail_in;
    const uInt room = z.avail_out;
    // The results are copied out first because inflateEnd frees the stream state.
    inflateEnd(&z);

    // A full buffer with Z_BUF_ERROR means the stream wanted more room than the header gave. This
    // check comes before the general case so that this reason is the one reported.
    if (result == Z_BUF_ERROR && room == 0)
        return Refused(L"it unpacks to more bytes than its header says");
    if (result != Z_STREAM_END)
        return Refused(L"its compressed data is damaged or cut off");
    if (produced != size)
        return Refused(L"it unpacks to fewer bytes than its header says");
    // The stream ended correctly, so any input still unread lies after it.
    if (unread != 0)
        return Refused(L"bytes follow its compressed data");
    // The CRC-32 covers the unpacked bytes, started from the empty-input value of crc32.
    const uLong actual = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                               static_cast<uInt>(bytes.size()));
    if (actual != checksum)
        return Refused(L"its checksum does not match");
    return {std::move(bytes), {}};
}

} // namespace zev
