/*
 * Turns a disclaimer file's bytes into wide text with CRLF line ends. DisclaimerFileText chooses
 * the decoding by byte-order mark: UTF-16 LE, UTF-8, or the ANSI code page when neither mark is
 * present. It reports the number of bytes after the mark, and WithCrLf then normalises the line
 * ends.
 */
#include "ui/disclaimer_text.h"

#include <windows.h>

#include "core/codepage.h"

namespace zev::ui {

namespace {

std::wstring FromCodePage(std::string_view bytes, UINT codePage) {
    if (bytes.empty())
        return {};
    // The first call only measures the result; an empty or undecodable input yields an empty
    // string.
    const int size =
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), size);
    return text;
}

std::wstring WithCrLf(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size() + text.size() / 16);
    // For example, L"a\rb\nc\r\nd" becomes L"a\r\nb\r\nc\r\nd": lone CR and LF are widened, and an
    // existing pair is never doubled.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r') {
            out += L"\r\n";
            if (i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
        } else if (c == L'\n') {
            out += L"\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::wstring DisclaimerFileText(std::string_view bytes, std::size_t& byteCount) {
    const bool utf16 = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                       static_cast<unsigned char>(bytes[1]) == 0xFE;
    const bool utf8 = bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
                      static_cast<unsigned char>(bytes[1]) == 0xBB &&
                      static_cast<unsigned char>(bytes[2]) == 0xBF;
    // Only a byte-order mark is skipped: a plain ANSI file keeps its first characters.
    std::string_view rest = bytes;
    std::wstring text;
    if (utf16) {
        rest.remove_prefix(2);
        // Each two bytes make one character; an odd trailing byte is dropped.
        text.assign(reinterpret_cast<const wchar_t*>(rest.data()), rest.size() / 2);
    } else if (utf8) {
        rest.remove_prefix(3);
        text = FromCodePage(rest, CP_UTF8);
    } else {
        text = AnsiToWide(rest);
    }
    // The count leaves out the byte-order mark.
    byteCount = rest.size();
    return WithCrLf(text);
}

} // namespace zev::ui
