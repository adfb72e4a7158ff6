#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "system/registry_value.h"

namespace zev {

// Undo statements: what the uninstaller carries out, from the last statement to the first, to put the
// registry back. `viewTag` is "[64BIT]" or "[32BIT]"; `key` is the key as the statement wrote it.

// Puts a value back as it was: DELETEVALUE when there was none; SETKEYVALUE with the old text, or with
// the old number and "<TYPE>DWORD", when that plain form restores the stored type and bytes exactly;
// otherwise SETKEYVALUE with the typed form: the bytes in hexadecimal and "<TYPE>HEX(t)", t being the
// value type in hexadecimal (binary, multi-string, 64-bit number, or text the plain form would change,
// such as text holding a statement keyword or a marker).
std::wstring RestoreValueStatement(std::wstring_view viewTag, std::wstring_view key, std::wstring_view name,
                                   const std::optional<StoredValue>& old);

// Puts a deleted key back with its values: the values' statements, then the CREATEKEY, so that the
// last-to-first order makes the key first.
std::vector<std::wstring>
RestoreKeyStatements(std::wstring_view viewTag, std::wstring_view key,
                     const std::vector<std::pair<std::wstring, StoredValue>>& values);

std::wstring DeleteKeyStatement(std::wstring_view viewTag, std::wstring_view key);

// The typed form's type text, "HEX(t)", and its reading; empty for any other type text.
std::wstring TypedFormType(std::uint32_t type);
std::optional<std::uint32_t> ReadTypedFormType(std::wstring_view typeText);

// Bytes as two upper-case hexadecimal digits each, and back (empty for malformed text).
std::wstring HexBytes(const std::vector<std::uint8_t>& bytes);
std::optional<std::vector<std::uint8_t>> ReadHexBytes(std::wstring_view text);

// The value a SETKEYVALUE writes for its data and type text: "STRING" text (REG_EXPAND_SZ by the "%"
// rule), "DWORD" number, or the typed form. Empty for a type the statements do not know, or data that
// does not fit it.
std::optional<StoredValue> StatementValue(std::wstring_view data, std::wstring_view type);

} // namespace zev
