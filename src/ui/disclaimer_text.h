#pragma once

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

} // namespace zev::ui
