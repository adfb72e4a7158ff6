// Arbitrary bytes as one definition line: deciphering never fails, and enciphering then deciphering
// gives the line back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base64.h"
#include "core/cipher.h"
#include "core/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring line = zev::AnsiToWide(bytes);
    const zev::clsRCL cipher;

    // Whatever a damaged or hand-edited definition holds.
    (void)cipher.DecipherLine(line);
    (void)cipher.RCL2(line, L"key", 1, 2, zev::clsRCL::kHex, zev::clsRCL::kText, size % 2 == 0);
    (void)zev::Base64Decode(line, false);

    const std::wstring enciphered = cipher.EncipherLine(line);
    if (cipher.DecipherLine(enciphered) != line)
        __builtin_trap();
    return 0;
}
