#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zev::ui {

// Whether the agreement text is shown in a scrolling text box (true) or a word-wrapped label: by its
// source (a file or the definition's section), DISCLAIMERTYPE and its length (bytes of a file,
// characters of the section).
inline bool DisclaimerInTextBox(bool fromFile, int disclaimerType, std::size_t length) {
    if (fromFile)
        return disclaimerType != 0 || length > 1050;
    if (disclaimerType == 1)
        return true;
    if (disclaimerType == 0)
        return false;
    return length > 525;
}

// The text of an agreement file: a file that begins with the UTF-16 byte-order mark is read as UTF-16,
// one that begins with the UTF-8 mark as UTF-8, both without their mark; any other as ANSI, whole.
// Line ends become CR LF. `byteCount` receives the length of the text in bytes.
std::wstring DisclaimerFileText(std::string_view bytes, std::size_t& byteCount);

// The agreement file for the language (slots 1 to 12 by hundreds of the language base), or the default one.
inline std::wstring DisclaimerFileFor(const std::array<std::wstring, 13>& files, int languageBase) {
    const int slot = languageBase / 100;
    const std::wstring& file = slot >= 1 && slot <= 12 ? files[static_cast<std::size_t>(slot)] : files[0];
    return file.empty() ? files[0] : file;
}

} // namespace zev::ui
