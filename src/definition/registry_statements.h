#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/registry_statement.h"

namespace zev {

// The statements of one line: a line is tested for each keyword (CREATEKEY:, DELETEKEY:, DELETEVALUE:,
// SETKEYVALUE:, in this order), so one line may give more than one. A SETKEYVALUE without "<VALUE>" or
// "<TO>" after its keyword is dropped and reported; a DELETEVALUE without "<VALUE>" is dropped quietly.
struct RegistryLineResult {
    std::vector<RegistryStatement> statements;
    bool malformedSetKeyValue = false;
};
RegistryLineResult ParseRegistryLine(std::wstring_view line);

struct RegistrySectionResult {
    RegistryStatementLists lists;
    int malformedSetKeyValues = 0;
};
RegistrySectionResult ParseRegistrySection(std::span<const std::wstring> lines);

// The statements kept from <UNINSTALLREGISTRY> lines: each keyword found in a line starts a statement
// that runs to the end of the line; text before it is dropped.
std::vector<std::wstring> UninstallRegistryStatements(std::span<const std::wstring> lines);

inline constexpr wchar_t kRegistryStatementNotice[] =
    L"Install Error: One of the registry statements does not have a <VALUE> statement or does not have a "
    L"<TO> "
    L"statement. Both of these are required. If you want to set the value data of a value to nothing, then "
    L"leave "
    L"the text after the <TO> statement blank. Installation will now continue.";

} // namespace zev
