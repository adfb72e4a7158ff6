/*
 * Checks how a setup definition is found and read: which source is chosen, how resource and file
 * text are split into lines, when deciphering applies, and the diagnostic copy. It then checks how
 * FindSections marks section tags and how message blocks become settings. The last test runs both
 * settings passes through the fixture's SettingsRun.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cipher.h"
#include "definition/definition.h"
#include "definition_fixture.h"

namespace zev {
namespace {

using Lines = std::vector<std::wstring>;

// Each row is a pattern over the five facts, and "*" expands to both values. Together the rows
// cover each of the 32 combinations exactly once, so each possible input is checked.
TEST(DefinitionSource, EveryRowOfTheChoice) {
    // F file, R resource, K builder key, P "/PS", G flag file; '*' stands for both values.
    const struct {
        const char* facts; // F R K P G
        DefinitionSource source;
    } rows[] = {
        {"111**", DefinitionSource::File},     {"1100*", DefinitionSource::Resource},
        {"1101*", DefinitionSource::File},     {"101**", DefinitionSource::File},
        {"100*1", DefinitionSource::File},     {"100*0", DefinitionSource::None},
        {"01*0*", DefinitionSource::Resource}, {"01*1*", DefinitionSource::None},
        {"00***", DefinitionSource::None},
    };
    for (const auto& row : rows) {
        for (int combination = 0; combination < 32; ++combination) {
            bool fact[5];
            bool matches = true;
            for (int i = 0; i < 5; ++i) {
                // Bit i of the combination gives fact i, in the order F R K P G of the pattern
                // string.
                fact[i] = (combination >> i) & 1;
                if (row.facts[i] != '*' && (row.facts[i] == '1') != fact[i])
                    matches = false;
            }
            if (!matches)
                continue;
            // The arguments are passed in the same F R K P G order as the pattern.
            EXPECT_EQ(ChooseDefinitionSource(fact[0], fact[1], fact[2], fact[3], fact[4]), row.source)
                << "row " << row.facts << ", combination " << combination;
        }
    }
}

TEST(DefinitionLines, ResourceTextSplitsAtLineFeeds) {
    const struct {
        std::wstring_view text;
        Lines lines;
    } cases[] = {
        {L"", {}},
        {L"one\r\ntwo\r\n", {L"one", L"two"}},
        {L"one\r\ntwo", {L"one"}}, // the last partial line is lost
        {L"one\r\n\r\nthree\r\n", {L"one", L"", L"three"}},
        {L"ab\ncd\n", {L"a", L"c"}}, // the character before a line feed is taken for a CR
        {L"\n\n", {L"", L""}},
        {L"a\rb\r\n", {L"a\rb"}}, // a lone CR does not end a line
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitResourceText(c.text), c.lines) << c.lines.size();
}

TEST(DefinitionLines, FileTextEndsLinesAtCarriageReturns) {
    const struct {
        std::wstring_view text;
        Lines lines;
    } cases[] = {
        {L"", {}},
        {L"one\r\ntwo\r\n", {L"one", L"two"}},
        {L"one\r\ntwo", {L"one", L"two"}}, // the last line needs no line end
        {L"one\rtwo\r", {L"one", L"two"}},
        {L"one\r\n\r\nthree", {L"one", L"", L"three"}},
        {L"one\r\r\nthree", {L"one", L"", L"three"}},
        {L"one\ntwo\n", {L"one\ntwo\n"}}, // a lone line feed stays in the line
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitFileText(c.text), c.lines) << c.lines.size();
}

TEST(DefinitionLines, ResourceTextEndsAtTheFirstNul) {
    using namespace std::string_view_literals;
    EXPECT_EQ(ResourceTextBytes("ab\r\ncd\r\n"sv), "ab\r\ncd\r\n"sv);
    // Everything from the first NUL on is cut off, even when more lines follow it.
    EXPECT_EQ(ResourceTextBytes("ab\r\n\0cd\r\n"sv), "ab\r\n"sv);
    EXPECT_EQ(ResourceTextBytes("\0"sv), ""sv);
}

TEST(DefinitionLines, OnlyTheMarkerMakesADefinitionEnciphered) {
    const clsRCL cipher;
    Lines enciphered = cipher.EncFullFile({L"<PROGRAMINFO>", L"NAME:Test"});
    // After deciphering, the marker line is left as an empty first line, so the lines keep their
    // positions.
    DecipherDefinition(enciphered);
    EXPECT_EQ(enciphered, (Lines{L"", L"<PROGRAMINFO>", L"NAME:Test"}));

    // A marker that is not the first line, or not exactly the marker, leaves the text alone.
    for (Lines plain : {Lines{L"NAME:Test", std::wstring(kCipherMarker)},
                        Lines{std::wstring(kCipherMarker) + L" "}, Lines{}}) {
        // Covers the marker in second place, the marker with a trailing blank, and an empty
        // definition.
        const Lines before = plain;
        DecipherDefinition(plain);
        EXPECT_EQ(plain, before);
    }
}

TEST(DefinitionLines, DiagnosticCopyEndsEveryLine) {
    // CRLF follows every line, empty ones and the last one included, and no lines give empty text.
    EXPECT_EQ(DiagnosticCopyText({L"", L"a", L""}), L"\r\na\r\n\r\n");
    EXPECT_EQ(DiagnosticCopyText({}), L"");
}

TEST(Sections, TagsAreFoundInAnyCaseAndTheLastOneWins) {
    SetupDefinition definition;
    definition.lines = {
        L"",                    // 1 (an enciphered definition's first line)
        L"  <programinfo>  ",   // 2
        L"NAME:x",              // 3
        L"</ProgramInfo>",      // 4
        L"<LINKS>",             // 5
        L"<LINKS>",             // 6
        L"</LINKS>",            // 7
        L"<INSTALL></INSTALL>", // 8: one line may hold both tags
        L"<GUI>",               // 9: no end tag
    };
    // Bounds hold line numbers counted from 1, and 0 marks a tag that was never found. Tags are
    // trimmed and matched in any case. A repeated start tag moves the start to the later line.
    ASSERT_TRUE(FindSections(definition));
    EXPECT_EQ(definition.Bounds(Area::ProgramInfo).start, 2);
    EXPECT_EQ(definition.Bounds(Area::ProgramInfo).end, 4);
    EXPECT_EQ(definition.Bounds(Area::Links).start, 6);
    EXPECT_EQ(definition.Bounds(Area::Links).end, 7);
    EXPECT_EQ(definition.Bounds(Area::Install).start, 8);
    EXPECT_EQ(definition.Bounds(Area::Install).end, 8);
    EXPECT_EQ(definition.Bounds(Area::Registry).start, 0);

    // Content lies strictly between the tags; a section without its end tag has none.
    const auto program = definition.SectionLines(Area::ProgramInfo);
    EXPECT_EQ(program.first, 3);
    EXPECT_EQ(program.last, 3);
    const auto gui = definition.SectionLines(Area::Gui);
    // A first line greater than the last means an empty range, which callers can loop over without
    // a special case.
    EXPECT_GT(gui.first, gui.last);
}

TEST(Sections, BothRequiredSectionsMustBeComplete) {
    const struct {
        Lines lines;
        bool found;
    } cases[] = {
        {{L"<PROGRAMINFO>", L"</PROGRAMINFO>", L"<INSTALL>", L"</INSTALL>"}, true},
        {{L"<PROGRAMINFO>", L"</PROGRAMINFO>", L"<INSTALL>"}, false},
        {{L"<PROGRAMINFO>", L"<INSTALL>", L"</INSTALL>"}, false},
        {{L"</PROGRAMINFO>", L"<INSTALL>", L"</INSTALL>"}, false},
        {{L"<INSTALL>", L"</INSTALL>"}, false},
        {{L""}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        SetupDefinition definition;
        definition.lines = c.lines;
        EXPECT_EQ(FindSections(definition), c.found) << c.lines.size();
    }
}

TEST(MessageBlocks, LinesAreTrimmedAndJoined) {
    const struct {
        Lines block;
        const wchar_t* message;
    } cases[] = {
        {{L"MSGONSTARTUP:Hello there", L"/ENDMSGONSTARTUP"}, L"Hello there"},
        {{L"  msgonstartup:  Hello", L"/endmsgonstartup"}, L"  Hello"},
        {{L"MSGONSTARTUP:First", L"   second  ", L"", L"  third", L"/ENDMSGONSTARTUP"},
         L"First\r\nsecond\r\n\r\nthird"},
        {{L"MSGONSTARTUP:", L"only line", L"/ENDMSGONSTARTUP"}, L"\r\nonly line"},
    };
    for (const auto& c : cases) {
        Settings settings;
        // The block lines belong to no section and are still read, so blocks are searched for
        // outside sections.
        ReadMessageBlocks(test::MakeDefinition(c.block), settings);
        EXPECT_EQ(settings.StartupMessage, c.message);
        EXPECT_EQ(settings.FolderChangeMessage, L"");
    }
}

TEST(MessageBlocks, ABlockReplacesTheSingleLineFormOnlyWhenComplete) {
    const struct {
        Lines lines;
        const wchar_t* message;
    } cases[] = {
        {{L"<GUI>", L"MSGONFOLDERCHANGE:single", L"</GUI>", L"MSGONFOLDERCHANGE:block",
          L"/ENDMSGONFOLDERCHANGE"},
         L"block"},
        // The end tag missing, or before the key, or on the key's own line: the single-line form stays.
        {{L"<GUI>", L"MSGONFOLDERCHANGE:single", L"</GUI>"}, L"single"},
        {{L"/ENDMSGONFOLDERCHANGE", L"<GUI>", L"MSGONFOLDERCHANGE:single", L"</GUI>"}, L"single"},
        {{L"<GUI>", L"MSGONFOLDERCHANGE:single /ENDMSGONFOLDERCHANGE", L"</GUI>"},
         L"single /ENDMSGONFOLDERCHANGE"},
    };
    for (const auto& c : cases) {
        test::SettingsRun run;
        Lines lines = test::CompleteDefinition(c.lines);
        run.Read(lines);
        // Both passes must get through, so the message checked is the one left after the second
        // pass.
        ASSERT_EQ(run.Problem(), L"");
        EXPECT_EQ(run.settings.FolderChangeMessage, c.message);
    }
}

} // namespace
} // namespace zev
