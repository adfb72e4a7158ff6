/*
 * Loads texts from the string table at a language base plus the text's offset.
 */
#include "run/texts.h"

#include "platform/resources.h"
#include "run/language.h"

namespace zev {

std::wstring Text(const RunState& run, int offset) {
    // Base 0 means no language yet.
    const int base = run.LanguageBase == 0 ? kEnglish : run.LanguageBase;
    return platform::LoadTableString(base + offset);
}

std::wstring EnglishText(int offset) {
    return platform::LoadTableString(kEnglish + offset);
}

} // namespace zev
