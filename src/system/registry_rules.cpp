/*
 * Helpers that turn the text of registry statements into roots, keys, views, numbers and write
 * decisions, without touching the registry. SplitRegistryRoot and RootName share one root table.
 * StatementNumber reads decimal or "&H" hexadecimal data into the 32 bits of a REG_DWORD.
 * KeyPrefixes and SplitParentKey cut sub-key paths for key creation and deletion.
 * ConditionAllowsWrite compares a SETKEYVALUE condition with the value it would replace.
 */
#include "system/registry_rules.h"

#include <algorithm>
#include <cmath>

#include "core/number.h"
#include "core/text.h"

namespace zev {

namespace {

// Order matters to SplitRegistryRoot, which takes the first root in this list whose name occurs
// anywhere in the key.
constexpr struct {
    RegistryRoot root;
    const wchar_t* name;
} kRoots[] = {
    {RegistryRoot::LocalMachine, L"HKEY_LOCAL_MACHINE"},
    {RegistryRoot::CurrentUser, L"HKEY_CURRENT_USER"},
    {RegistryRoot::ClassesRoot, L"HKEY_CLASSES_ROOT"},
    {RegistryRoot::Users, L"HKEY_USERS"},
};

// Reads hexadecimal digits up to the first other character; empty text, or text that starts with
// no digit, gives 0. The 64-bit accumulator catches a ninth significant digit, so FFFFFFFF is kept
// and 100000000 gives nothing.
std::optional<std::uint32_t> HexNumber(std::wstring_view text) {
    std::uint64_t value = 0;
    for (const wchar_t c : text) {
        int digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            break;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

RegistryKeyPath SplitRegistryRoot(std::wstring_view key) {
    const std::wstring upper = ToUpper(key);
    for (const auto& root : kRoots) {
        const std::wstring_view name = root.name;
        // The name is searched for anywhere in the upper-cased key, not only at the start, and
        // text before it is dropped. For example, "X\HKEY_USERS\S" gives root Users and sub-key
        // "S".
        const std::size_t at = upper.find(name);
        if (at == std::wstring::npos)
            continue;
        std::size_t rest = at + name.size();
        if (rest < key.size() && key[rest] == L'\\')
            ++rest;
        return {root.root, std::wstring(name), std::wstring(key.substr(rest))};
    }
    return {RegistryRoot::LocalMachine, L"HKEY_LOCAL_MACHINE", std::wstring(key)};
}

std::wstring RootName(RegistryRoot root) {
    for (const auto& entry : kRoots) {
        if (entry.root == root)
            return entry.name;
    }
    return {};
}

std::wstring ViewTag(RegistryView view) {
    return view == RegistryView::View64 ? L"[64BIT]" : L"[32BIT]";
}

std::wstring ViewLogSuffix(RegistryView view) {
    return view == RegistryView::View64 ? L" [64-bit registry]" : L" [32-bit registry]";
}

std::optional<std::uint32_t> StatementNumber(std::wstring_view text) {
    const std::wstring trimmed = TrimLeft(text);
    if (StartsWithNoCase(trimmed, L"&H"))
        return HexNumber(std::wstring_view(trimmed).substr(2));
    const double rounded = std::nearbyint(LeadingNumber(trimmed));
    // The negated range test also rejects NaN.
    if (!(rounded >= -2147483648.0 && rounded <= 4294967295.0))
        return std::nullopt;
    // A negative number becomes its two's-complement bits, so -1 gives 0xFFFFFFFF, the same as
    // 4294967295.
    if (rounded < 0)
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(rounded));
    return static_cast<std::uint32_t>(rounded);
}

std::vector<std::wstring> KeyPrefixes(std::wstring_view subKey) {
    std::vector<std::wstring> prefixes;
    // An empty sub-key gives one empty prefix.
    for (std::size_t at = subKey.find(L'\\'); at != std::wstring_view::npos; at = subKey.find(L'\\', at + 1))
        prefixes.emplace_back(subKey.substr(0, at));
    prefixes.emplace_back(subKey);
    return prefixes;
}

std::pair<std::wstring, std::wstring> SplitParentKey(std::wstring_view subKey) {
    const std::size_t slash = subKey.rfind(L'\\');
    if (slash == std::wstring_view::npos)
        return {std::wstring(), std::wstring(subKey)};
    return {std::wstring(subKey.substr(0, slash)), std::wstring(subKey.substr(slash + 1))};
}

bool ConditionAllowsWrite(std::wstring_view condition, ValueKind kind,
                          const std::optional<StoredValue>& current) {
    // With no current value only "<NOTEXIST>" writes; "<EXIST>" and every other condition refuse.
    if (!current)
        return EqualsNoCase(condition, L"<NOTEXIST>");
    if (EqualsNoCase(condition, L"<EXIST>"))
        return true;
    if (EqualsNoCase(condition, L"<NOTEXIST>"))
        return false;
    // A DWORD is compared through its SignedDecimal text; any other value must give string data or
    // the write is refused.
    const std::optional<std::uint32_t> number = DwordData(*current);
    const std::optional<std::wstring> text = number ? SignedDecimal(*number) : StringData(*current);
    if (!text)
        return false;
    if (kind == ValueKind::Text)
        return ContainsNoCase(*text, condition);
    const std::optional<std::uint32_t> wanted = StatementNumber(condition);
    if (!wanted)
        return false;
    // A number condition matches when it equals the current number, or when the current text
    // contains its decimal text. For example, condition "5" matches a string "15".
    return (number && *number == *wanted) || text->find(SignedDecimal(*wanted)) != std::wstring::npos;
}

std::wstring UsingFileLine(const std::vector<std::wstring>& lines, int number) {
    if (lines.empty())
        return {};
    // A number below 1 takes the first line; for example, 0 gives lines[0], and 9 with only 3
    // lines gives lines[2].
    const std::size_t index = number < 1 ? 0 : std::min(lines.size(), static_cast<std::size_t>(number)) - 1;
    return Trim(lines[index]);
}

} // namespace zev
