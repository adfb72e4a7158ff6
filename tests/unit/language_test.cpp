/*
 * Covers language choice and per-language resources. ChooseLanguage takes a LanguageChoiceInput
 * and returns a base language constant; the input holds a system language id, an optional registry
 * locale, a definition's useLanguage, a previous base and a disabled-language name.
 * LanguageNumber, LanguageName and FontForLanguage map between names, numbers and fonts. The last
 * test reads each language's resource script from the source tree and checks that every text block
 * holds the same ids as the English one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "run/language.h"

namespace zev {
namespace {

// The primary number fills the low 10 bits and the sub-language sits above them: LangId(12, 1) is
// 12 | 1024 = 1036.
unsigned LangId(unsigned primary, unsigned sub) {
    return primary | (sub << 10);
}

TEST(Language, AutomaticChoiceFromTheSystemLanguage) {
    struct Case {
        unsigned langId;
        const wchar_t* disabled;
        int base;
    };
    // The sub-language matters only for Chinese: 2 and 4 give Simplified, 1, 3 and 5 give
    // Traditional, and 6 gives English. A disabled name, matched without case, turns the detected
    // language into English, and disabling some other language has no effect. Unlisted primaries
    // fall back to English.
    const Case cases[] = {
        {LangId(9, 1), L"", kEnglish},
        {LangId(12, 1), L"", kFrench},
        {LangId(12, 1), L"french", kEnglish},
        {LangId(10, 3), L"", kSpanish},
        {LangId(7, 1), L"", kGerman},
        {LangId(16, 1), L"", kItalian},
        {LangId(19, 2), L"", kDutch},
        {LangId(22, 1), L"", kPortuguese},
        {LangId(17, 1), L"", kJapanese},
        {LangId(18, 1), L"", kKorean},
        {LangId(4, 1), L"", kChineseTraditional},
        {LangId(4, 2), L"", kChineseSimplified},
        {LangId(4, 3), L"", kChineseTraditional},
        {LangId(4, 4), L"", kChineseSimplified},
        {LangId(4, 5), L"", kChineseTraditional},
        {LangId(4, 2), L"Chinese-Simp", kEnglish},
        {LangId(4, 3), L"CHINESE-SIMP", kChineseTraditional},
        {LangId(25, 1), L"", kRussian},
        {LangId(21, 1), L"", kEnglish},
        {LangId(4, 6), L"", kEnglish},
    };
    for (const Case& c : cases) {
        LanguageChoiceInput input;
        input.systemLangId = c.langId;
        input.disableLanguage = c.disabled;
        EXPECT_EQ(ChooseLanguage(input), c.base) << std::hex << c.langId;
    }
}

TEST(Language, DefinitionChoiceWinsOverTheSystem) {
    LanguageChoiceInput input;
    input.systemLangId = LangId(12, 1);
    // useLanguage 4 gives German although the system says French and GERMAN is disabled, so a
    // definition's choice bypasses both.
    input.useLanguage = 4;
    input.disableLanguage = L"GERMAN";
    EXPECT_EQ(ChooseLanguage(input), kGerman);

    // With kUseLanguageChoose, the previous run's base is preferred over the system language.
    input.useLanguage = kUseLanguageChoose;
    input.previousBase = kGerman;
    EXPECT_EQ(ChooseLanguage(input), kGerman);
}

TEST(Language, RegistryLocaleWhenTheSystemGivesNone) {
    LanguageChoiceInput input;
    // With no system id, the locale text is read as hexadecimal: 00000407 is 0x407 = LangId(7, 1),
    // which gives German. Unreadable text, or no locale at all, leaves English.
    input.registryLocale = L"00000407";
    EXPECT_EQ(ChooseLanguage(input), kGerman);
    input.registryLocale = L"garbage";
    EXPECT_EQ(ChooseLanguage(input), kEnglish);
    input.registryLocale.reset();
    EXPECT_EQ(ChooseLanguage(input), kEnglish);
}

TEST(Language, NamesAndNumbers) {
    // Misspelled or not, names must match exactly; these numbers times 100 are the text-table
    // bases used below, such as 700 and 1200.
    EXPECT_EQ(LanguageNumber(L"PORTUGESE"), 7);
    EXPECT_EQ(LanguageNumber(L"CHINESE-TRAD"), 10);
    EXPECT_EQ(LanguageNumber(L"KLINGON"), 0);
    EXPECT_EQ(LanguageName(12), L"RUSSIAN");
}

TEST(Language, FontsOfTheAsianAndCyrillicLanguages) {
    // Only charset, face name and setSize are compared. The face names are written as code points
    // so this source stays ASCII.
    EXPECT_EQ(FontForLanguage(kJapanese).charset, 128);
    EXPECT_EQ(FontForLanguage(kKorean).faceName, L"\xAD74\xB9BC");
    EXPECT_EQ(FontForLanguage(kChineseTraditional).charset, 136);
    EXPECT_EQ(FontForLanguage(kChineseSimplified).faceName, L"\x5B8B\x4F53");
    EXPECT_EQ(FontForLanguage(kRussian).charset, 204);
    EXPECT_FALSE(FontForLanguage(kRussian).setSize);
    EXPECT_EQ(FontForLanguage(kFrench).charset, 1);
}

// The text table as the resource scripts hold it: id -> text (UTF-8).
std::map<int, std::string> ReadTextTable(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    std::map<int, std::string> table;
    // Accepts an indented number, a comma and a quoted string whose inner quotes are doubled, with
    // optional trailing blanks; any other script line is skipped.
    static const std::regex entry(R"re(^\s+(\d+),\s+"((?:[^"]|"")*)"\s*$)re");
    std::string line;
    while (std::getline(content, line)) {
        // Drops the CR that getline leaves on CRLF files, so CRLF and LF scripts give the same
        // lines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::smatch match;
        if (!std::regex_match(line, match, entry))
            continue;
        std::string text = match[2];
        // Erasing one character at each match and then searching from at + 1 skips the quote just
        // kept: four quotes in a row become two.
        for (std::size_t at = text.find("\"\""); at != std::string::npos; at = text.find("\"\"", at + 1))
            text.erase(at, 1);
        // A later line with the same id replaces an earlier one.
        table[std::stoi(match[1])] = text;
    }
    return table;
}

TEST(TextTable, EveryLanguageBlockIsComplete) {
    // ZEV_SOURCE_DIR comes from the build and points at the source tree, so these are the shipped
    // resource scripts.
    const std::filesystem::path folder = std::filesystem::path(ZEV_SOURCE_DIR) / "src/resources/texts";
    const std::pair<const char*, int> files[] = {
        {"english.rc", 100}, {"french.rc", 200},        {"spanish.rc", 300},       {"german.rc", 400},
        {"italian.rc", 500}, {"dutch.rc", 600},         {"portuguese.rc", 700},    {"japanese.rc", 800},
        {"korean.rc", 900},  {"chinese-trad.rc", 1000}, {"chinese-simp.rc", 1100}, {"russian.rc", 1200},
    };
    const std::map<int, std::string> english = ReadTextTable(folder / "english.rc");
    for (const auto& [name, base] : files) {
        const std::map<int, std::string> table = ReadTextTable(folder / name);
        std::set<int> expected;
        // Ids base+1 to base+86 must be present except base+69 to base+71; for English that is 101
        // to 168 and 172 to 186, 83 ids in all, and no others.
        for (int offset = 1; offset <= 86; ++offset) {
            if (offset < 69 || offset > 71)
                expected.insert(base + offset);
        }
        std::set<int> found;
        for (const auto& [id, text] : table) {
            found.insert(id);
            EXPECT_FALSE(text.empty()) << name << " " << id;
            EXPECT_EQ(text.find('\\'), std::string::npos) << name << " " << id;
            // Translations are compared with the English text at the same offset: French id 231
            // maps to 231 - 200 + 100 = 131.
            if (base != 100) {
                // Fragments joined with the program name keep their blanks.
                const std::string& source = english.at(id - base + 100);
                EXPECT_EQ(source.front() == ' ', text.front() == ' ') << name << " " << id;
                EXPECT_EQ(source.back() == ' ', text.back() == ' ') << name << " " << id;
            }
        }
        EXPECT_EQ(found, expected) << name;
    }
    // Spot checks pin exact English wording, a text ending in a quoted "Yes.", and Russian offset
    // 31 containing ' ... '.
    EXPECT_EQ(english.at(153),
              "This program is not compatible with your version of Windows and cannot be installed.");
    EXPECT_EQ(english.at(184).substr(english.at(184).size() - 6), "\"Yes.\"");
    const std::string russian31 = ReadTextTable(folder / "russian.rc").at(1231);
    EXPECT_NE(russian31.find(" ... "), std::string::npos);
}

} // namespace
} // namespace zev
