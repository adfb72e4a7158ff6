/*
 * Splits text into words at blanks and tabs outside double quotes, dropping the quotes themselves.
 */
#include "core/argument_words.h"

namespace zev {

std::vector<std::wstring> SplitArgumentWords(std::wstring_view text) {
    std::vector<std::wstring> words;
    std::wstring word;
    bool inWord = false;
    bool quoted = false;
    for (const wchar_t c : text) {
        // A quote toggles quoting and starts a word, so "" yields an empty word. Quotes join with
        // the text next to them: a "b c"d gives a and b cd.
        if (c == L'"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == L' ' || c == L'\t')) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

} // namespace zev
