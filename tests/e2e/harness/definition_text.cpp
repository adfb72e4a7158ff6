/*
 * Turns a DefinitionSections into the lines of a definition file: a fixed PROGRAMINFO block with
 * the given name and version 1.0, then each section wrapped in its opening and closing tags,
 * always in the same order regardless of how the struct was filled.
 */
#include "harness/definition_text.h"

namespace zev::test {

std::vector<std::wstring> DefinitionLines(const DefinitionSections& s) {
    std::vector<std::wstring> lines = {L"<PROGRAMINFO>", L"NAME:" + s.name, L"VERSION:1.0",
                                       L"</PROGRAMINFO>"};
    // A section with no lines is skipped unless `always` is set; INSTALL passes true, so every
    // definition carries "<INSTALL>" and "</INSTALL>" even with an empty install list.
    const auto section = [&lines](const wchar_t* name, const std::vector<std::wstring>& body, bool always) {
        if (body.empty() && !always)
            return;
        lines.push_back(std::wstring(L"<") + name + L">");
        lines.insert(lines.end(), body.begin(), body.end());
        lines.push_back(std::wstring(L"</") + name + L">");
    };
    section(L"GUI", s.gui, false);
    section(L"MISCELLANEOUS", s.miscellaneous, false);
    section(L"DISCLAIMER", s.disclaimer, false);
    section(L"INSTALL", s.install, true);
    section(L"REGISTRY", s.registry, false);
    section(L"LINKS", s.links, false);
    return lines;
}

} // namespace zev::test
