#pragma once

#include <string>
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

} // namespace zev
