#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

// The first line of an enciphered definition.
inline constexpr std::wstring_view kCipherMarker = L"&2lal,][fO:PKmKs^Wnnv@@K'ZaM,j";

// Keyed XOR stream cipher of definition lines. The keystream depends only on the password, the data
// length and a seeded generator, so the same routine enciphers and deciphers.
class clsRCL {
public:
    enum DataType { kText = 1, kHex = 2, kBase64 = 3 };

    std::wstring RCL2(std::wstring_view strValue, std::wstring_view strPassword, std::uint8_t bSeedPasses,
                      std::uint8_t bDataPasses, int InputType, int OutputType, bool RemoveInvalidChars) const;

    std::wstring EnodeB(const std::vector<std::uint8_t>& StrIn) const;
    std::vector<std::uint8_t> DeodeB(std::wstring_view StrToDecode, bool RemoveInvalidChars) const;

    // With mode 1: deciphers lines 2 to the end in place (a line that fails stays as it was), then
    // empties line 1. `lines` holds line 1 at index 0.
    void DecFullArrToArr(std::vector<std::wstring>& lines, int DMode) const;

    // The producing direction: the marker line followed by every plain line enciphered.
    std::vector<std::wstring> EncFullFile(const std::vector<std::wstring>& plainLines) const;

    // One definition line, with the definition's password and pass counts.
    std::wstring EncipherLine(std::wstring_view plain) const;
    std::wstring DecipherLine(std::wstring_view enciphered) const;
};

} // namespace zev
