/*
 * Turns a text, hex or Base64 value into bytes, XORs them with a keystream, and renders the result
 * as text, hex or Base64. RCL2 first runs the seeded xorshift KeyGenerator over the password bytes
 * to fold them into one 32-bit accumulator. It then reseeds the generator from that accumulator
 * and draws one mask per data byte while the accumulator keeps changing. No data byte feeds back
 * into the keystream, so a second run with the same password and pass counts restores the input.
 * EncFullFile puts the marker line before the enciphered lines, and DecFullArrToArr reverses that.
 */
#include "core/cipher.h"

#include <cmath>
#include <cstdint>

#include "core/base64.h"
#include "core/codepage.h"

namespace zev {

namespace {

// Generator of the keystream: reset to a fixed state, seed from a 32-bit number, draw values in [0, 1).
class KeyGenerator {
public:
    void Reset() { state_ = 0x6A09E667u; }
    void Seed(std::uint32_t seed) {
        // An all-zero state would make the shifts return zero forever, so it is replaced with the
        // reset value.
        state_ ^= seed * 0x9E3779B9u;
        if (state_ == 0)
            state_ = 0x6A09E667u;
        for (int i = 0; i < 4; ++i)
            Step();
    }
    // The top 24 bits divided by 2^24 give an exact float, from 0 up to 1 - 2^-24.
    float Next() { return static_cast<float>(Step() >> 8) / 16777216.0f; }

private:
    std::uint32_t Step() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    std::uint32_t state_ = 0x6A09E667u;
};

// Constants of the cipher. With bytes at most 255 and values below 1, every term stays below 2^30,
// so the accumulator never leaves the signed 32-bit range.
constexpr double kExponentScale = 2.0;
constexpr double kMixScale = 1048575.0;
constexpr double kNoiseScale = 255.0;
constexpr double kByteScale = 255.0;

// base^exponent from basic arithmetic only, so that every build (x86, x64, native) draws the same
// keystream; library pow() may round differently between them.
double Power(double base, double exponent) {
    // Non-positive bases give 0, so a zero password byte adds nothing to the accumulator.
    if (base <= 0.0)
        return 0.0;
    constexpr double kLn2 = 0.69314718055994530942;
    int k = 0;
    double m = base;
    // Scales base to m in [1, 2) with base = m * 2^k; for example, 12 becomes m = 1.5 and k = 3.
    while (m >= 2.0) {
        m /= 2.0;
        ++k;
    }
    while (m < 1.0) {
        m *= 2.0;
        --k;
    }
    // ln m = 2 * atanh(s) with s = (m-1)/(m+1) in [0, 1/3), so the odd-power series has converged
    // well within 40 terms.
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double term = s;
    double lnM = 0.0;
    for (int i = 0; i < 40; ++i) {
        lnM += term / (2 * i + 1);
        term *= s2;
    }
    // e^y is split into 2^whole * e^r with r in [0, ln 2), and e^r is summed as a Taylor series;
    // Power(4, 1.5) gives y = 3 ln 2 and so 2^3 = 8.
    const double y = exponent * (k * kLn2 + 2.0 * lnM);
    const auto whole = static_cast<int>(std::floor(y / kLn2));
    const double r = y - whole * kLn2;
    double sum = 1.0;
    double power = 1.0;
    for (int i = 1; i < 30; ++i) {
        power = power * r / i;
        sum += power;
    }
    return std::ldexp(sum, whole);
}

// nearbyint uses the current rounding mode, which by default rounds halves to even: 2.5 gives 2
// and 3.5 gives 4.
std::int32_t RoundToInt(double value) {
    return static_cast<std::int32_t>(std::nearbyint(value));
}

// Only digits and capital A to F count. With removeInvalid false, other characters stay and read
// as 0. An odd last digit is dropped, so "A1F" gives the single byte 0xA1.
std::vector<std::uint8_t> HexToBytes(std::wstring_view text, bool removeInvalid) {
    std::wstring digits;
    for (const wchar_t c : text) {
        const bool valid = (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F');
        if (valid || !removeInvalid)
            digits += c;
    }
    auto value = [](wchar_t c) -> std::uint8_t {
        if (c >= L'0' && c <= L'9')
            return static_cast<std::uint8_t>(c - L'0');
        if (c >= L'A' && c <= L'F')
            return static_cast<std::uint8_t>(c - L'A' + 10);
        return 0;
    };
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(value(digits[i]) << 4 | value(digits[i + 1])));
    return bytes;
}

std::wstring BytesToHex(const std::vector<std::uint8_t>& bytes) {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

std::vector<std::uint8_t> TextToBytes(std::wstring_view text) {
    const std::string ansi = WideToAnsi(text);
    return {ansi.begin(), ansi.end()};
}

std::wstring BytesToText(const std::vector<std::uint8_t>& bytes) {
    return AnsiToWide(std::string(bytes.begin(), bytes.end()));
}

} // namespace

std::wstring clsRCL::RCL2(std::wstring_view strValue, std::wstring_view strPassword, std::uint8_t bSeedPasses,
                          std::uint8_t bDataPasses, int InputType, int OutputType, bool RemoveInvalidChars) const {
    if (strValue.empty())
        return {};
    if (bSeedPasses == 0)
        bSeedPasses = 1;

    std::vector<std::uint8_t> data;
    switch (InputType) {
    case kHex:
        data = HexToBytes(strValue, RemoveInvalidChars);
        break;
    case kBase64:
        data = DeodeB(strValue, RemoveInvalidChars);
        break;
    default:
        data = TextToBytes(strValue);
        break;
    }
    std::vector<std::uint8_t> password = TextToBytes(strPassword);
    // An empty password acts as one zero byte, which keeps l at least 1 for the modulo below.
    if (password.empty())
        password.push_back(0);
    const std::size_t n = data.size();
    const std::size_t l = password.size();
    std::vector<std::uint8_t> out(n);

    KeyGenerator generator;
    // The data length is part of the key schedule: 10 data bytes with a 4-byte password and 2 seed
    // passes run 18 rounds. Deciphering sees the same length, because each enciphered byte decodes
    // back to one byte.
    const std::uint32_t keyLength = static_cast<std::uint32_t>(n + l * bSeedPasses);
    generator.Reset();
    generator.Seed(keyLength);
    std::int32_t a = 0;
    // i starts at 1, so each cycle over the password takes index 1 first and index 0 last.
    for (std::uint32_t i = 1; i <= keyLength; ++i) {
        const double r1 = generator.Next();
        const std::int32_t t = RoundToInt(Power(password[i % l], 1.0 + kExponentScale * r1));
        const double r2 = generator.Next();
        a = ((a & 0x3FFFFFFF) + t) | RoundToInt(kMixScale * r2);
    }

    generator.Reset();
    // After this reseed, the data keystream depends on the password only through a.
    generator.Seed(static_cast<std::uint32_t>(a));
    const auto pass = [&](const std::vector<std::uint8_t>& source) {
        for (std::size_t i = 0; i < n; ++i) {
            // Each byte is masked by the accumulator's low byte and by a drawn byte from 0 to 255.
            // Then a halves and gains a drawn term, so the mask never depends on source.
            const auto k = static_cast<std::uint8_t>(a & 0xFF);
            const auto e = static_cast<std::uint8_t>(RoundToInt(kNoiseScale * generator.Next()));
            out[i] = static_cast<std::uint8_t>(k ^ e ^ source[i]);
            const double r2 = generator.Next();
            const double r3 = generator.Next();
            const std::int32_t t = RoundToInt(Power(kByteScale * r2, 1.0 + kExponentScale * r3));
            a = a / 2 + t;
        }
    };
    // Later passes re-mask out in place with the continuing stream. XOR order does not matter, so
    // the same pass count undoes all of them. A count of 0 still runs one pass.
    pass(data);
    for (int p = 1; p < bDataPasses; ++p)
        pass(out);

    // Enciphered bytes can take any value, and EncipherLine writes them as Base64; only the text
    // output goes through the ANSI code page.
    switch (OutputType) {
    case kHex:
        return BytesToHex(out);
    case kBase64:
        return EnodeB(out);
    default:
        return BytesToText(out);
    }
}

std::wstring clsRCL::EnodeB(const std::vector<std::uint8_t>& StrIn) const {
    return Base64Encode(StrIn);
}

std::vector<std::uint8_t> clsRCL::DeodeB(std::wstring_view StrToDecode, bool RemoveInvalidChars) const {
    return Base64Decode(StrToDecode, RemoveInvalidChars);
}

std::wstring clsRCL::EncipherLine(std::wstring_view plain) const {
    return RCL2(plain, ZEV_CIPHER_PASSWORD, ZEV_CIPHER_SEED_PASSES, ZEV_CIPHER_DATA_PASSES, kText, kBase64, true);
}

std::wstring clsRCL::DecipherLine(std::wstring_view enciphered) const {
    return RCL2(enciphered, ZEV_CIPHER_PASSWORD, ZEV_CIPHER_SEED_PASSES, ZEV_CIPHER_DATA_PASSES, kBase64, kText,
                true);
}

// Index 0 holds the marker that EncFullFile writes, so it is skipped and then cleared. Any other
// mode, or an empty list, leaves the lines untouched.
void clsRCL::DecFullArrToArr(std::vector<std::wstring>& lines, int DMode) const {
    if (DMode != 1 || lines.empty())
        return;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        try {
            lines[i] = DecipherLine(lines[i]);
        } catch (const std::exception&) {
            // A line that cannot be deciphered stays as it was; the next one may still be fine.
        }
    }
    lines[0].clear();
}

std::vector<std::wstring> clsRCL::EncFullFile(const std::vector<std::wstring>& plainLines) const {
    std::vector<std::wstring> lines;
    lines.reserve(plainLines.size() + 1);
    lines.emplace_back(kCipherMarker);
    for (const std::wstring& line : plainLines)
        lines.push_back(EncipherLine(line));
    return lines;
}

} // namespace zev
