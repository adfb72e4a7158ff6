/*
 * Loads a language-specific table string: base is languageBase when it is a multiple of 100 from
 * 100 to 1200, else 100. Example: base 300, offset 2 loads 302 and falls back to 102 when that is
 * empty, then fills in %1 and %2.
 */
#include "uninstall_texts.h"

#include "core/text.h"
#include "platform/resources.h"

namespace zev::uninstall {

std::wstring Text(int languageBase, int offset, const std::wstring& first, const std::wstring& second) {
    const int base = languageBase >= 100 && languageBase <= 1200 && languageBase % 100 == 0 ? languageBase : 100;
    std::wstring text = platform::LoadTableString(base + offset);
    if (text.empty())
        text = platform::LoadTableString(100 + offset);
    text = ReplaceAllNoCase(text, L"%1", first);
    return ReplaceAllNoCase(text, L"%2", second);
}

} // namespace zev::uninstall
