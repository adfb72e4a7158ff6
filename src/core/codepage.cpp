/*
 * Converts between wide text and both the ANSI code page and UTF-8. On Windows this goes through
 * system calls; elsewhere it uses a Windows-1252 table and a hand-written UTF-8 codec. For
 * writing, ExactAnsi decides: ANSI when every character survives, otherwise a byte-order mark
 * followed by UTF-8. Reading checks for that mark to pick the decoder. StreamTextFileBytes makes
 * the same choice for a whole list of lines without building the text.
 */
#include "core/codepage.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <array>
#include <cstdint>
#endif

namespace zev {

#ifdef _WIN32

std::wstring AnsiToWide(std::string_view bytes) {
    if (bytes.empty())
        return {};
    const int size = static_cast<int>(bytes.size());
    // Two calls: the first, with no buffer, returns the length needed; a failed conversion returns
    // 0 and leaves the result empty.
    const int needed = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, result.data(), needed);
    return result;
}

std::string WideToAnsi(std::wstring_view text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int needed = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), size, result.data(), needed, nullptr, nullptr);
    return result;
}

std::optional<std::string> ExactAnsi(std::wstring_view text) {
    if (text.empty())
        return std::string();
    const int size = static_cast<int>(text.size());
    // A UTF-8 system code page holds every character: only an exact round trip can tell there.
    if (GetACP() == CP_UTF8) {
        std::string bytes = WideToAnsi(text);
        return AnsiToWide(bytes) == text ? std::optional<std::string>(std::move(bytes)) : std::nullopt;
    }
    // Without best-fit mapping, a letter the code page lacks is not passed off as its look-alike.
    BOOL substituted = FALSE;
    // substituted is set when a default character had to stand in; that, or a failed size query,
    // refuses the text.
    const int needed = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0,
                                           nullptr, &substituted);
    if (needed <= 0 || substituted)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, bytes.data(), needed, nullptr,
                        nullptr);
    return bytes;
}

std::string WideToUtf8(std::wstring_view text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, result.data(), needed, nullptr, nullptr);
    return result;
}

std::wstring Utf8ToWide(std::string_view bytes) {
    if (bytes.empty())
        return {};
    const int size = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, result.data(), needed);
    return result;
}

#else

namespace {

// Windows-1252 bytes 0x80..0x9F; the undefined ones map to themselves as the system does.
constexpr std::array<wchar_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

std::wstring AnsiToWide(std::string_view bytes) {
    std::wstring result;
    result.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes below 0x80 and from 0xA0 up keep their value as code points, so only 0x80 to 0x9F
        // need the table; byte 0x85 becomes kHigh[5].
        result += (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : static_cast<wchar_t>(b);
    }
    return result;
}

std::string WideToAnsi(std::wstring_view text) {
    std::string result;
    result.reserve(text.size());
    for (const wchar_t c : text) {
        // The reverse of AnsiToWide: direct values pass through, table characters are found by a
        // linear search, and anything else becomes '?'.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            result += static_cast<char>(c);
            continue;
        }
        char mapped = '?';
        for (std::size_t i = 0; i < kHigh.size(); ++i) {
            if (kHigh[i] == c) {
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        }
        result += mapped;
    }
    return result;
}

std::optional<std::string> ExactAnsi(std::wstring_view text) {
    // The round trip catches each '?' that WideToAnsi writes for a missing character, while a '?'
    // already in the text still counts as exact.
    std::string bytes = WideToAnsi(text);
    if (AnsiToWide(bytes) != text)
        return std::nullopt;
    return bytes;
}

// Wide text here is UTF-32; the Windows build has the system convert its UTF-16.
std::string WideToUtf8(std::wstring_view text) {
    std::string result;
    result.reserve(text.size());
    for (const wchar_t c : text) {
        auto code = static_cast<std::uint32_t>(c);
        // Surrogate halves and values past U+10FFFF have no UTF-8 form and are written as U+FFFD.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        if (code < 0x80) {
            result += static_cast<char>(code);
        } else if (code < 0x800) {
            result += static_cast<char>(0xC0 | (code >> 6));
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            result += static_cast<char>(0xE0 | (code >> 12));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            result += static_cast<char>(0xF0 | (code >> 18));
            result += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return result;
}

std::wstring Utf8ToWide(std::string_view bytes) {
    std::wstring result;
    result.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        std::uint32_t least = 0;
        // Leads 0xC0, 0xC1 and 0xF5 to 0xFF, and stray continuation bytes, keep length 0 and each
        // becomes one U+FFFD.
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            least = 0x10000;
        }
        std::size_t taken = length == 0 ? 0 : 1;
        while (taken < length && i + taken < bytes.size() &&
               (static_cast<unsigned char>(bytes[i + taken]) & 0xC0) == 0x80) {
            code = (code << 6) | (static_cast<unsigned char>(bytes[i + taken]) & 0x3F);
            ++taken;
        }
        // least rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800, and fails.
        const bool valid = length != 0 && taken == length && code >= least && code <= 0x10FFFF &&
                           !(code >= 0xD800 && code <= 0xDFFF);
        result += valid ? static_cast<wchar_t>(code) : L'\xFFFD';
        // A broken sequence consumes the bytes it took, so a truncated E2 82 at the end yields one
        // U+FFFD and advances by 2.
        i += valid ? length : (taken == 0 ? 1 : taken);
    }
    return result;
}

#endif

bool FitsAnsi(std::wstring_view text) {
    return ExactAnsi(text).has_value();
}

std::string TextFileBytes(std::wstring_view text) {
    // Empty text is exact ANSI, so it yields no bytes and no mark.
    if (auto ansi = ExactAnsi(text))
        return std::move(*ansi);
    return std::string(kUtf8Mark) + WideToUtf8(text);
}

bool StreamTextFileBytes(const std::function<void(const TextLineSink&)>& lines, std::size_t piece,
                         const std::function<bool(std::string_view)>& write) {
    // The first call picks one encoding for every line, so `lines` must hand out the same lines on
    // both calls.
    bool ansi = true;
    lines([&ansi](std::wstring_view line) { ansi = ansi && FitsAnsi(line); });
    std::string pending(ansi ? std::string_view() : kUtf8Mark);
    bool written = true;
    lines([&](std::wstring_view line) {
        // After a failed write, the remaining lines are still visited but no longer encoded or
        // written.
        if (!written)
            return;
        pending += ansi ? ExactAnsi(line).value_or(std::string()) : WideToUtf8(line);
        pending += "\r\n";
        // Flushes once pending reaches piece bytes, so a piece can exceed it by up to one line;
        // piece 0 writes each line on its own.
        if (pending.size() >= piece) {
            written = write(pending);
            pending.clear();
        }
    });
    // The tail is written only when something is left; no lines at all give true without any
    // write.
    return written && (pending.empty() || write(pending));
}

std::wstring TextFromFileBytes(std::string_view bytes) {
    // A UTF-8 file without the mark is read as ANSI.
    if (bytes.starts_with(kUtf8Mark))
        return Utf8ToWide(bytes.substr(kUtf8Mark.size()));
    return AnsiToWide(bytes);
}

} // namespace zev
