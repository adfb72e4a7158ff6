#pragma once

#include <string>
#include <vector>

namespace zev::test {

// The sections of a fixture definition; a section without lines is left out (except <INSTALL>).
struct DefinitionSections {
    std::wstring name;
    std::vector<std::wstring> install;
    std::vector<std::wstring> miscellaneous = {};
    std::vector<std::wstring> registry = {};
    std::vector<std::wstring> links = {};
    std::vector<std::wstring> gui = {};
    std::vector<std::wstring> disclaimer = {};
};

// The definition's lines: version 1.0, the sections in the order setup reads them.
std::vector<std::wstring> DefinitionLines(const DefinitionSections& sections);

} // namespace zev::test
