/*
 * Converts text to upper or lower case in place. On Windows this goes through CharUpperBuffW and
 * CharLowerBuffW; elsewhere a range table covers ASCII, Latin-1, Latin Extended-A, basic Greek,
 * Cyrillic and fullwidth Latin letters, leaving other characters unchanged.
 */
#include "core/char_case.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace zev {

#ifdef _WIN32

void UpperCaseInPlace(std::wstring& text) {
    // Empty text is skipped, so the call never gets a zero length.
    if (!text.empty())
        CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
}

void LowerCaseInPlace(std::wstring& text) {
    if (!text.empty())
        CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
}

#else

namespace {

wchar_t Upper(wchar_t c) {
    if (c >= L'a' && c <= L'z')
        return static_cast<wchar_t>(c - 32);
    // Below 0xE0, only ASCII letters change.
    if (c < 0xE0)
        return c;
    // 0xE0 to 0xFE move down by 32, except 0xF7. 0xFF maps outside Latin-1, to 0x178.
    if (c <= 0xFE)
        return c == 0xF7 ? c : static_cast<wchar_t>(c - 32);
    if (c == 0xFF)
        return 0x178;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149) {
        // Latin Extended-A pairs: even upper, odd lower, except the block 0x139..0x148 and 0x179..0x17E.
        const bool shifted = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // Example: 0x101 is odd outside the shifted blocks, so it becomes 0x100. 0x13A is even
        // inside them, so it becomes 0x139.
        const bool lower = shifted ? (c % 2 == 0) : (c % 2 == 1);
        return lower ? static_cast<wchar_t>(c - 1) : c;
    }
    // Greek letters shift by 32, except 0x3C2.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
        return static_cast<wchar_t>(c - 32);
    if (c >= 0x430 && c <= 0x44F)
        return static_cast<wchar_t>(c - 32);
    // 0x450 to 0x45F sit 80 above their upper-case forms.
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<wchar_t>(c - 80);
    if (c >= 0xFF41 && c <= 0xFF5A)
        return static_cast<wchar_t>(c - 32);
    return c;
}

wchar_t Lower(wchar_t c) {
    if (c >= L'A' && c <= L'Z')
        return static_cast<wchar_t>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<wchar_t>(c + 32);
    if (c == 0x178)
        return 0xFF;
    // Mirrors Upper, so a character that Upper lowers by one is raised by one here.
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149) {
        const bool shifted = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        const bool upper = shifted ? (c % 2 == 1) : (c % 2 == 0);
        return upper ? static_cast<wchar_t>(c + 1) : c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return static_cast<wchar_t>(c + 32);
    if (c >= 0x410 && c <= 0x42F)
        return static_cast<wchar_t>(c + 32);
    // 0x400 to 0x40F move up by 80, the reverse of Upper's shift.
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<wchar_t>(c + 80);
    if (c >= 0xFF21 && c <= 0xFF3A)
        return static_cast<wchar_t>(c + 32);
    return c;
}

} // namespace

void UpperCaseInPlace(std::wstring& text) {
    for (wchar_t& c : text)
        c = Upper(c);
}

void LowerCaseInPlace(std::wstring& text) {
    for (wchar_t& c : text)
        c = Lower(c);
}

#endif

} // namespace zev
