/*
 * Turns the raw setup definition into lines and finds its areas. Resource text or file text is
 * split into lines. The lines are deciphered in place when the first one is the cipher marker.
 * FindSections then records each area's tag lines through TagsOf, and DiagnosticCopyText joins the
 * lines back for the diagnostic copy.
 */
#include "definition/definition.h"

#include "core/cipher.h"
#include "core/text.h"

namespace zev {

AreaTags TagsOf(Area area) {
    // Indexed by the Area value, so the entries must stay in the enum's order and number exactly
    // kAreaCount. The last three mark message blocks and use plain markers instead of angle tags.
    static constexpr std::array<AreaTags, kAreaCount> kTags = {{
        {L"<PROGRAMINFO>", L"</PROGRAMINFO>"},
        {L"<PUBLISHERINFO>", L"</PUBLISHERINFO>"},
        {L"<GUI>", L"</GUI>"},
        {L"<UPGRADEFILES>", L"</UPGRADEFILES>"},
        {L"<INSTALL>", L"</INSTALL>"},
        {L"<LINKS>", L"</LINKS>"},
        {L"<REGISTRY>", L"</REGISTRY>"},
        {L"<UNINSTALLFILES>", L"</UNINSTALLFILES>"},
        {L"<UNINSTALLREGISTRY>", L"</UNINSTALLREGISTRY>"},
        {L"<DISCLAIMER>", L"</DISCLAIMER>"},
        {L"<MISCELLANEOUS>", L"</MISCELLANEOUS>"},
        {L"<RUNPROGRAMS>", L"</RUNPROGRAMS>"},
        {L"<UNINSTALLRUNPROGRAMS>", L"</UNINSTALLRUNPROGRAMS>"},
        {L"<PREREQUISITES>", L"</PREREQUISITES>"},
        {L"<DISTRIBUTION>", L"</DISTRIBUTION>"},
        {L"MSGONSTARTUP:", L"/ENDMSGONSTARTUP"},
        {L"MSGONFOLDERCHANGE:", L"/ENDMSGONFOLDERCHANGE"},
        {L"MSGONSUCCESSEND:", L"/ENDMSGONSUCCESSEND"},
    }};
    return kTags[static_cast<std::size_t>(area)];
}

DefinitionSource ChooseDefinitionSource(bool file, bool resource, bool builderKey, bool patchSwitch,
                                        bool flagFile) {
    // Worked cases: file and resource present, no builder key, "/PS" given gives File. The same
    // without "/PS" gives Resource. No resource, no builder key and no flag file gives None even
    // when the file exists.
    if (file && (builderKey || (resource ? patchSwitch : flagFile)))
        return DefinitionSource::File;
    if (resource && !patchSwitch)
        return DefinitionSource::Resource;
    return DefinitionSource::None;
}

std::vector<std::wstring> SplitResourceText(std::wstring_view text) {
    std::vector<std::wstring> lines;
    std::size_t position = 0;
    for (;;) {
        const std::size_t feed = text.find(L'\n', position);
        if (feed == std::wstring_view::npos)
            break;
        // The character before the line feed is the carriage return and is not part of the line.
        const std::size_t end = feed > position ? feed - 1 : position;
        lines.emplace_back(text.substr(position, end - position));
        position = feed + 1;
    }
    return lines;
}

std::vector<std::wstring> SplitFileText(std::wstring_view text) {
    std::vector<std::wstring> lines;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t cr = text.find(L'\r', position);
        if (cr == std::wstring_view::npos) {
            lines.emplace_back(text.substr(position));
            break;
        }
        lines.emplace_back(text.substr(position, cr - position));
        position = cr + 1;
        // A carriage return followed by a line feed is one break, so "A\r\nB\rC" gives three
        // lines. A trailing break adds no empty last line, and a lone line feed stays inside its
        // line.
        if (position < text.size() && text[position] == L'\n')
            ++position;
    }
    return lines;
}

std::string_view ResourceTextBytes(std::string_view bytes) {
    const std::size_t nul = bytes.find('\0');
    return nul == std::string_view::npos ? bytes : bytes.substr(0, nul);
}

bool IsEnciphered(const std::vector<std::wstring>& lines) {
    return !lines.empty() && lines.front() == kCipherMarker;
}

void DecipherDefinition(std::vector<std::wstring>& lines) {
    if (!IsEnciphered(lines))
        return;
    clsRCL cipher;
    // Starting at index 1 leaves the marker line out of the deciphering.
    cipher.DecFullArrToArr(lines, 1);
}

bool FindSections(SetupDefinition& definition) {
    // Reset first so that areas absent from this definition keep start and end 0, which the final
    // test reads as missing.
    definition.sections = {};
    for (int i = 1; i <= definition.LineCount(); ++i) {
        const std::wstring upper = ToUpper(Trim(definition.Line(i)));
        for (std::size_t area = 0; area < kAreaCount; ++area) {
            const AreaTags tags = TagsOf(static_cast<Area>(area));
            // A tag anywhere in the trimmed, upper-cased line counts, and a tag found on several
            // lines keeps the last one.
            if (upper.find(tags.start) != std::wstring::npos)
                definition.sections[area].start = i;
            if (upper.find(tags.end) != std::wstring::npos)
                definition.sections[area].end = i;
        }
    }
    const SectionBound program = definition.Bounds(Area::ProgramInfo);
    const SectionBound install = definition.Bounds(Area::Install);
    return program.start != 0 && program.end != 0 && install.start != 0 && install.end != 0;
}

std::wstring DiagnosticCopyText(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const std::wstring& line : lines) {
        text += line;
        // Every line, the last included, ends with CR LF; no lines give empty text.
        text += L"\r\n";
    }
    return text;
}

} // namespace zev
