/*
 * Maps between language numbers 1 to 12, their upper-case names and the text-table bases, picks
 * the run's language from USELANGUAGE, a system language identifier or a registry locale, and
 * gives the font settings for a language base.
 */
#include "run/language.h"

#include <array>

#include "core/number.h"
#include "core/text.h"

namespace zev {

namespace {

constexpr std::array<std::wstring_view, 12> kNames = {
    L"ENGLISH",   L"FRENCH",   L"SPANISH", L"GERMAN",       L"ITALIAN",      L"DUTCH",
    L"PORTUGESE", L"JAPANESE", L"KOREAN",  L"CHINESE-TRAD", L"CHINESE-SIMP", L"RUSSIAN"};

} // namespace

std::wstring_view LanguageName(int number) {
    if (number < 1 || number > 12)
        return {};
    return kNames[static_cast<std::size_t>(number - 1)];
}

// The match is exact and case-sensitive, so callers pass the name already upper-cased.
int LanguageNumber(std::wstring_view upperName) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == upperName)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

int LanguageForLangId(unsigned langId, std::wstring_view disableLanguage) {
    // Windows language identifiers keep the primary language in the low 10 bits and the
    // sublanguage above them; 0x0804 gives primary 4 and sub 2, which picks CHINESE-SIMP and base
    // 1100.
    const unsigned primary = langId & 0x3FF;
    const unsigned sub = langId >> 10;
    const std::wstring disabled = ToUpper(disableLanguage);
    struct Row {
        unsigned primary;
        int sub; // -1: any
        std::wstring_view name;
        int base;
    };
    static constexpr std::array<Row, 15> kRows = {{
        {9, -1, L"ENGLISH", kEnglish},
        {12, -1, L"FRENCH", kFrench},
        {10, -1, L"SPANISH", kSpanish},
        {7, -1, L"GERMAN", kGerman},
        {16, -1, L"ITALIAN", kItalian},
        {19, -1, L"DUTCH", kDutch},
        {22, -1, L"PORTUGESE", kPortuguese},
        {17, -1, L"JAPANESE", kJapanese},
        {18, -1, L"KOREAN", kKorean},
        {4, 1, L"CHINESE-TRAD", kChineseTraditional},
        {4, 2, L"CHINESE-SIMP", kChineseSimplified},
        {4, 3, L"CHINESE-TRAD", kChineseTraditional},
        {4, 4, L"CHINESE-SIMP", kChineseSimplified},
        {4, 5, L"CHINESE-TRAD", kChineseTraditional},
        {25, -1, L"RUSSIAN", kRussian},
    }};
    int base = 99;
    for (const Row& row : kRows) {
        if (row.primary != primary || (row.sub >= 0 && static_cast<unsigned>(row.sub) != sub))
            continue;
        // A row is skipped when its name appears anywhere in the upper-cased DISABLELANGUAGE text,
        // so with FRENCH disabled a French identifier falls back to English; when several rows
        // match, the last one wins.
        if (disabled.find(row.name) != std::wstring::npos)
            continue;
        base = row.base;
    }
    return base == 99 ? kEnglish : base;
}

int ChooseLanguage(const LanguageChoiceInput& input) {
    // Numbers 1 to 12 give their base directly, e.g. 3 gives 300; a system identifier is preferred
    // over the registry locale, and a locale that does not parse as hex falls through to English.
    if (input.useLanguage >= 1 && input.useLanguage <= 12)
        return input.useLanguage * 100;
    if (input.useLanguage == kUseLanguageChoose)
        return input.previousBase;
    if (input.systemLangId)
        return LanguageForLangId(*input.systemLangId, input.disableLanguage);
    if (input.registryLocale) {
        if (const auto id = ParseHex(Trim(*input.registryLocale)))
            return LanguageForLangId(*id, input.disableLanguage);
    }
    return kEnglish;
}

LanguageFont FontForLanguage(int languageBase) {
    switch (languageBase) {
    case kJapanese:
        return {128, L"\xFF2D\xFF33\x0020\xFF30\x30B4\x30B7\x30C3\x30AF", true};
    case kKorean:
        return {129, L"\xAD74\xB9BC", true};
    case kChineseTraditional:
        return {136, L"\x65B0\x7D30\x660E\x9AD4", true};
    case kChineseSimplified:
        return {134, L"\x5B8B\x4F53", true};
    case kRussian:
        return {204, L"", false};
    default:
        return {1, L"", false};
    }
}

} // namespace zev
