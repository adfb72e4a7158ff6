#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

// The condition text of a SETKEYVALUE statement that has no "<IF>": such a statement is carried out
// without a condition test.
inline constexpr wchar_t kNoConditionMark[] = L"9P9P9P9P9P9P9P9P9P9P9P9P9P9P9P9PLLLLKJGB";

enum class RegistryStatementKind { CreateKey, DeleteKey, DeleteValue, SetKeyValue };

// One registry statement, as the definition's <REGISTRY> section and the uninstall file's <REGISTRY>
// section write it. Fields a kind does not use stay at their defaults.
struct RegistryStatement {
    RegistryStatementKind kind = RegistryStatementKind::CreateKey;
    std::wstring key;       // as written, root name included, without its view tag
    int view = 0;           // 0 (the statement default view), 32 or 64
    std::wstring valueName; // empty: the key's default value
    std::wstring data;
    std::wstring type = L"STRING"; // upper-case
    std::wstring condition = kNoConditionMark;
    std::wstring usingFile;
    int lineNumber = 1;
    std::wstring text; // the whole trimmed line, for the log
};

// The four lists of the registry phase, each in definition order.
struct RegistryStatementLists {
    std::vector<RegistryStatement> CreateKeyList;
    std::vector<RegistryStatement> DeleteKeyList;
    std::vector<RegistryStatement> DeleteValueList;
    std::vector<RegistryStatement> SetKeyValueList;
};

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
