/*
 * Builds the undo statements that put the registry back, and reads their value parts again.
 * RestoreValueStatement picks the plainest form that reads back to the same type and bytes. That
 * is plain text when PlainTextRestores proves it, a signed decimal with "<TYPE>DWORD" for a
 * four-byte DWORD, and otherwise hexadecimal bytes with "<TYPE>HEX(t)". StatementValue is the
 * reading side: it turns a statement's data and type text back into a StoredValue, using
 * ReadTypedFormType and ReadHexBytes for what TypedFormType and HexBytes write.
 */
#include "system/registry_undo.h"

#include "core/codepage.h"
#include "core/text.h"
#include "system/registry_rules.h"

namespace zev {

namespace {

// Text that would end or split the data of a plain SETKEYVALUE when it is read back: the markers, and
// the statement keywords, which the reader takes for a further statement wherever they stand.
constexpr std::wstring_view kDataMarkers[] = {L"<TYPE>",       L"<IF>",        L"<USING>",    L"<LINENUM>",
                                              L"<VALUE>",      L"<TO>",        L"CREATEKEY:", L"DELETEKEY:",
                                              L"DELETEVALUE:", L"SETKEYVALUE:"};

// True when "<TO>" + text, read back as a STRING statement, stores exactly `old`.
bool PlainTextRestores(const std::wstring& text, const StoredValue& old) {
    // TextValue applies the "%" rule and adds one NUL, so this fails when the types differ or the
    // bytes differ. Examples are a REG_SZ holding "%A%", which would read back as REG_EXPAND_SZ,
    // and data with extra NULs or bytes after the first one.
    if (TextValue(text) != old)
        return false;
    // Text with a line break, or with blanks that Trim would remove at either end, goes to the
    // typed form instead.
    if (text.find_first_of(L"\r\n") != std::wstring::npos || Trim(text) != text)
        return false;
    // The match ignores case, so "<value>" or "createkey:" anywhere in the text also forces the
    // typed form.
    for (const std::wstring_view marker : kDataMarkers) {
        if (ContainsNoCase(text, marker))
            return false;
    }
    // The uninstall file is ANSI text.
    return AnsiToWide(WideToAnsi(text)) == text;
}

// The view tag sits right after the keyword with no separator: tag "[32BIT]", key "K", name "N"
// give "SETKEYVALUE:[32BIT]K<VALUE>N<TO>".
std::wstring SetStatementStart(std::wstring_view viewTag, std::wstring_view key, std::wstring_view name) {
    return L"SETKEYVALUE:" + std::wstring(viewTag) + std::wstring(key) + L"<VALUE>" + std::wstring(name) +
           L"<TO>";
}

} // namespace

std::wstring RestoreValueStatement(std::wstring_view viewTag, std::wstring_view key, std::wstring_view name,
                                   const std::optional<StoredValue>& old) {
    if (!old)
        return L"DELETEVALUE:" + std::wstring(viewTag) + std::wstring(key) + L"<VALUE>" + std::wstring(name);
    const std::wstring start = SetStatementStart(viewTag, key, name);
    // StringData yields text only for REG_SZ and REG_EXPAND_SZ, so other types go straight on to
    // the next checks.
    if (const auto text = StringData(*old); text && PlainTextRestores(*text, *old))
        return start + *text;
    // DwordData needs type DWORD and exactly four bytes; the number is written signed, so
    // 0xFFFFFFFF becomes "-1". A DWORD of any other length takes the typed form.
    if (const auto number = DwordData(*old))
        return start + SignedDecimal(*number) + L"<TYPE>DWORD";
    // For example, REG_BINARY bytes 01 AB give "01AB<TYPE>HEX(3)".
    return start + HexBytes(old->data) + L"<TYPE>" + TypedFormType(old->type);
}

std::vector<std::wstring>
RestoreKeyStatements(std::wstring_view viewTag, std::wstring_view key,
                     const std::vector<std::pair<std::wstring, StoredValue>>& values) {
    std::vector<std::wstring> statements;
    // Each pair holds a StoredValue, so every value here becomes a SETKEYVALUE, never a
    // DELETEVALUE.
    for (const auto& [name, value] : values)
        statements.push_back(RestoreValueStatement(viewTag, key, name, value));
    statements.push_back(L"CREATEKEY:" + std::wstring(viewTag) + std::wstring(key));
    return statements;
}

std::wstring DeleteKeyStatement(std::wstring_view viewTag, std::wstring_view key) {
    return L"DELETEKEY:" + std::wstring(viewTag) + std::wstring(key);
}

// Upper-case hexadecimal without leading zeros; the do-while makes type 0 give "HEX(0)", and 11
// gives "HEX(B)".
std::wstring TypedFormType(std::uint32_t type) {
    constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring digits;
    do {
        digits.insert(digits.begin(), kDigits[type % 16]);
        type /= 16;
    } while (type != 0);
    return L"HEX(" + digits + L")";
}

std::optional<std::uint32_t> ReadTypedFormType(std::wstring_view typeText) {
    const std::wstring text = ToUpper(Trim(typeText));
    // "HEX(" and ")" take 5 characters, so 6 to 13 leaves 1 to 8 digits, the most a 32-bit number
    // needs. "HEX()" is refused, and eight digits cannot overflow.
    if (!text.starts_with(L"HEX(") || !text.ends_with(L")") || text.size() < 6 || text.size() > 13)
        return std::nullopt;
    std::uint32_t type = 0;
    // Walks the characters between "HEX(" and the closing ")". The text is already upper-cased, so
    // only A to F need checking.
    for (std::size_t i = 4; i + 1 < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c >= L'0' && c <= L'9')
            type = type * 16 + static_cast<std::uint32_t>(c - L'0');
        else if (c >= L'A' && c <= L'F')
            type = type * 16 + static_cast<std::uint32_t>(c - L'A' + 10);
        else
            return std::nullopt;
    }
    return type;
}

std::wstring HexBytes(const std::vector<std::uint8_t>& bytes) {
    constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0xF]);
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> ReadHexBytes(std::wstring_view text) {
    // Lower-case digits are accepted too, although HexBytes writes upper case.
    const auto digit = [](wchar_t c) -> int {
        if (c >= L'0' && c <= L'9')
            return c - L'0';
        if (c >= L'a' && c <= L'f')
            return c - L'a' + 10;
        if (c >= L'A' && c <= L'F')
            return c - L'A' + 10;
        return -1;
    };
    // An odd length is refused; empty text gives an empty byte list, not nothing.
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

std::optional<StoredValue> StatementValue(std::wstring_view data, std::wstring_view type) {
    // The type is trimmed and upper-cased, so " dword " matches, and the upper-cased text is what
    // ReadTypedFormType sees.
    const std::wstring upper = ToUpper(Trim(type));
    if (upper == L"STRING")
        return TextValue(data);
    if (upper == L"DWORD") {
        const auto number = StatementNumber(data);
        if (!number)
            return std::nullopt;
        return DwordValue(*number);
    }
    const auto typed = ReadTypedFormType(upper);
    if (!typed)
        return std::nullopt;
    // Blanks around the hexadecimal data are allowed; a blank inside it makes ReadHexBytes fail.
    auto bytes = ReadHexBytes(Trim(data));
    if (!bytes)
        return std::nullopt;
    return StoredValue{*typed, std::move(*bytes)};
}

} // namespace zev
