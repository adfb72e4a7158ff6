#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/registry_root.h"
#include "core/registry_view.h"
#include "system/registry_value.h"

namespace zev {

// A statement's key split at its root: the root, the root's name as statements write it, and the path
// below the root. A key naming no root lies under HKEY_LOCAL_MACHINE and stays as written.
struct RegistryKeyPath {
    RegistryRoot root = RegistryRoot::LocalMachine;
    std::wstring rootName;
    std::wstring subKey;
};
RegistryKeyPath SplitRegistryRoot(std::wstring_view key);

std::wstring RootName(RegistryRoot root);

// "[64BIT]" or "[32BIT]": the tag an undo statement carries for the view its change was made in.
std::wstring ViewTag(RegistryView view);
// " [64-bit registry]" or " [32-bit registry]": the end of a statement's log line.
std::wstring ViewLogSuffix(RegistryView view);

// A number as statements write it: leading spaces skipped, "&H" reads hexadecimal, otherwise a decimal
// number (rounded, halves to even) read up to the first character that cannot continue it; no number
// is 0. Decimal numbers from -2147483648 to 4294967295 and up to eight hexadecimal digits are kept as
// the 32 bits a REG_DWORD stores; anything larger is empty.
std::optional<std::uint32_t> StatementNumber(std::wstring_view text);

// The keys a CREATEKEY makes when missing: A, A\B, A\B\C for A\B\C.
std::vector<std::wstring> KeyPrefixes(std::wstring_view subKey);

// A key split at its last backslash into the parent path (empty for a key directly under the root) and
// the name of the key itself.
std::pair<std::wstring, std::wstring> SplitParentKey(std::wstring_view subKey);

enum class ValueKind { Text, Number };

// Whether a SETKEYVALUE with a condition writes, given the value it would replace (empty when the value
// does not exist). "<NOTEXIST>" writes only where there is no value, "<EXIST>" only where there is
// one; any other condition must be found in the current text (or equal the current number). A value of
// another type than text or number exists but matches no text or number.
bool ConditionAllowsWrite(std::wstring_view condition, ValueKind kind,
                          const std::optional<StoredValue>& current);

// The data line a "<USING>" file gives: line `number` (1-based) trimmed; the last line when the file is
// shorter; empty for an empty file.
std::wstring UsingFileLine(const std::vector<std::wstring>& lines, int number);

} // namespace zev
