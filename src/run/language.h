#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zev {

// Bases of the twelve languages of the text table; text N of a language is string LanguageBase + N.
enum LanguageBaseValue : int {
    kEnglish = 100,
    kFrench = 200,
    kSpanish = 300,
    kGerman = 400,
    kItalian = 500,
    kDutch = 600,
    kPortuguese = 700,
    kJapanese = 800,
    kKorean = 900,
    kChineseTraditional = 1000,
    kChineseSimplified = 1100,
    kRussian = 1200,
};

inline constexpr int kUseLanguageAutomatic = 0;
inline constexpr int kUseLanguageChoose = 999;

// The upper-case name of a language as the definition writes it ("ENGLISH" ... "RUSSIAN"), by its
// number 1 to 12; empty for other numbers.
std::wstring_view LanguageName(int number);

// The number 1 to 12 of an upper-case language name; 0 when the name is unknown.
int LanguageNumber(std::wstring_view upperName);

// The language chosen automatically for a system language identifier.
int LanguageForLangId(unsigned langId, std::wstring_view disableLanguage);

struct LanguageChoiceInput {
    int useLanguage = kUseLanguageAutomatic;     // USELANGUAGE
    std::wstring disableLanguage;                // DISABLELANGUAGE
    int previousBase = 0;                        // the base chosen by the earlier call
    std::optional<unsigned> systemLangId;        // empty when the system gave none
    std::optional<std::wstring> registryLocale;  // the locale text read from the registry instead
};

int ChooseLanguage(const LanguageChoiceInput& input);

// Character set, face name and whether the size is set, for controls showing the language's texts.
struct LanguageFont {
    int charset = 1;
    std::wstring faceName; // empty: unchanged
    bool setSize = false;
};

LanguageFont FontForLanguage(int languageBase);

} // namespace zev
