/*
 * Parses registry statements from definition lines into RegistryStatement records. Keywords and
 * markers are found in an upper-cased copy, and those positions are then used to cut the original
 * text, so names and data keep their case. ParseRegistryLine tests each keyword in turn, and
 * keyword-specific helpers split the text after it at its markers. ParseRegistrySection sorts a
 * section's statements into four lists by kind and counts dropped SETKEYVALUE lines.
 * UninstallRegistryStatements keeps raw statement text for uninstalling.
 */
#include "definition/registry_statements.h"

#include <algorithm>
#include <cmath>

#include "core/number.h"
#include "core/text.h"

namespace zev {

namespace {

constexpr std::wstring_view kCreateKey = L"CREATEKEY:";
constexpr std::wstring_view kDeleteKey = L"DELETEKEY:";
constexpr std::wstring_view kDeleteValue = L"DELETEVALUE:";
constexpr std::wstring_view kSetKeyValue = L"SETKEYVALUE:";

constexpr std::wstring_view kValue = L"<VALUE>";
constexpr std::wstring_view kTo = L"<TO>";
constexpr std::wstring_view kType = L"<TYPE>";
constexpr std::wstring_view kIf = L"<IF>";
constexpr std::wstring_view kUsing = L"<USING>";
constexpr std::wstring_view kLineNum = L"<LINENUM>";

constexpr auto npos = std::wstring::npos;

// The text between two positions of `text` (to its end when `end` is npos), trimmed.
std::wstring Between(std::wstring_view text, std::size_t begin, std::size_t end) {
    // A marker found at the very end leaves begin one past the last character, and anything
    // further gives an empty result instead of an out-of-range substr.
    if (begin > text.size())
        return {};
    return Trim(text.substr(begin, end == npos ? npos : end - begin));
}

// The key text with its view tag ("[64BIT]" or "[32BIT]" in front) taken off.
void TakeKey(std::wstring_view text, RegistryStatement& statement) {
    std::wstring key = Trim(text);
    // The tag is tested case-insensitively after trimming, and the 7 skipped characters are the
    // tag's length. Without a tag, statement.view keeps whatever value the struct starts with.
    if (StartsWithNoCase(key, L"[64BIT]")) {
        statement.view = 64;
        key = Trim(std::wstring_view(key).substr(7));
    } else if (StartsWithNoCase(key, L"[32BIT]")) {
        statement.view = 32;
        key = Trim(std::wstring_view(key).substr(7));
    }
    statement.key = std::move(key);
}

std::wstring ValueName(std::wstring text) {
    // "(DEFAULT)" in any case becomes an empty value name.
    return EqualsNoCase(text, L"(DEFAULT)") ? std::wstring() : text;
}

// CREATEKEY and DELETEKEY carry only a key, so all the text after the keyword is the key.
RegistryStatement KeyStatement(RegistryStatementKind kind, std::wstring_view rest) {
    RegistryStatement statement;
    statement.kind = kind;
    TakeKey(rest, statement);
    return statement;
}

// `rest` is the text after the keyword.
bool DeleteValueStatement(std::wstring_view rest, RegistryStatement& statement) {
    // The key is everything before "<VALUE>" and the value name everything after it. For example,
    // "HKLM\A <VALUE> (Default)" gives key "HKLM\A" and an empty name.
    const std::size_t value = ToUpper(rest).find(kValue);
    if (value == npos)
        return false;
    statement.kind = RegistryStatementKind::DeleteValue;
    TakeKey(rest.substr(0, value), statement);
    statement.valueName = ValueName(Between(rest, value + kValue.size(), npos));
    return true;
}

bool SetKeyValueStatement(std::wstring_view rest, RegistryStatement& statement) {
    const std::wstring upper = ToUpper(rest);
    const std::size_t value = upper.find(kValue);
    if (value == npos)
        return false;
    // "<TO>" is only searched for after "<VALUE>", so a "<TO>" inside the key does not count.
    const std::size_t to = upper.find(kTo, value + kValue.size());
    if (to == npos)
        return false;
    const std::size_t afterTo = to + kTo.size();
    const std::size_t type = upper.find(kType, afterTo);
    const std::size_t condition = upper.find(kIf, afterTo);

    statement.kind = RegistryStatementKind::SetKeyValue;
    TakeKey(rest.substr(0, value), statement);
    statement.valueName = ValueName(Between(rest, value + kValue.size(), to));
    // The data ends at whichever of "<TYPE>" and "<IF>" comes first, so it never holds a marker.
    statement.data = Between(rest, afterTo, std::min(type, condition));
    // A "<TYPE>" that follows "<IF>" is not read as a type. When it is read, the type runs to
    // "<IF>", or to the end of the line when there is no "<IF>".
    if (type != npos && (condition == npos || type < condition))
        statement.type = ToUpper(Between(rest, type + kType.size(), condition));
    if (condition != npos) {
        const std::size_t conditionText = condition + kIf.size();
        statement.condition = Between(rest, conditionText, upper.find(kUsing, conditionText));
    }
    // "<USING>" is looked for anywhere after "<TO>". For example, "K <VALUE> N <TO> D <IF> c
    // <USING> f.txt <LINENUM> 3.7" gives data "D", condition "c", usingFile "f.txt" and lineNumber
    // 3.
    if (const std::size_t usingFile = upper.find(kUsing, afterTo); usingFile != npos) {
        const std::size_t path = usingFile + kUsing.size();
        const std::size_t lineNumber = upper.find(kLineNum, path);
        statement.usingFile = Between(rest, path, lineNumber);
        if (lineNumber != npos)
            statement.lineNumber =
                ToInt32(std::trunc(LeadingNumber(rest.substr(lineNumber + kLineNum.size())))).value_or(1);
    }
    return true;
}

} // namespace

RegistryLineResult ParseRegistryLine(std::wstring_view line) {
    RegistryLineResult result;
    const std::wstring trimmed = Trim(line);
    const std::wstring upper = ToUpper(trimmed);
    const std::wstring_view text = trimmed;
    // Each keyword is searched for only once, at its first occurrence. None of the four keywords
    // is a substring of another, so none is matched twice.
    if (const std::size_t at = upper.find(kCreateKey); at != npos)
        result.statements.push_back(
            KeyStatement(RegistryStatementKind::CreateKey, text.substr(at + kCreateKey.size())));
    if (const std::size_t at = upper.find(kDeleteKey); at != npos)
        result.statements.push_back(
            KeyStatement(RegistryStatementKind::DeleteKey, text.substr(at + kDeleteKey.size())));
    if (const std::size_t at = upper.find(kDeleteValue); at != npos) {
        RegistryStatement statement;
        if (DeleteValueStatement(text.substr(at + kDeleteValue.size()), statement))
            result.statements.push_back(std::move(statement));
    }
    if (const std::size_t at = upper.find(kSetKeyValue); at != npos) {
        RegistryStatement statement;
        // The whole trimmed line is stored, but only for SETKEYVALUE statements.
        statement.text = trimmed;
        if (SetKeyValueStatement(text.substr(at + kSetKeyValue.size()), statement))
            result.statements.push_back(std::move(statement));
        else
            result.malformedSetKeyValue = true;
    }
    return result;
}

// Within each list, statements keep the order of their lines. A line with several keywords adds
// one statement to each matching list.
RegistrySectionResult ParseRegistrySection(std::span<const std::wstring> lines) {
    RegistrySectionResult result;
    RegistryStatementLists& lists = result.lists;
    for (const std::wstring& line : lines) {
        RegistryLineResult parsed = ParseRegistryLine(line);
        if (parsed.malformedSetKeyValue)
            ++result.malformedSetKeyValues;
        for (RegistryStatement& statement : parsed.statements) {
            switch (statement.kind) {
            case RegistryStatementKind::CreateKey:
                lists.CreateKeyList.push_back(std::move(statement));
                break;
            case RegistryStatementKind::DeleteKey:
                lists.DeleteKeyList.push_back(std::move(statement));
                break;
            case RegistryStatementKind::DeleteValue:
                lists.DeleteValueList.push_back(std::move(statement));
                break;
            case RegistryStatementKind::SetKeyValue:
                lists.SetKeyValueList.push_back(std::move(statement));
                break;
            }
        }
    }
    return result;
}

std::vector<std::wstring> UninstallRegistryStatements(std::span<const std::wstring> lines) {
    std::vector<std::wstring> statements;
    for (const std::wstring& line : lines) {
        const std::wstring upper = ToUpper(line);
        // A line holding two keywords gives two overlapping strings, added in this keyword order,
        // not in the order they appear in the line. The line is not trimmed, so trailing spaces
        // stay.
        for (const std::wstring_view keyword : {kDeleteKey, kSetKeyValue, kDeleteValue, kCreateKey}) {
            if (const std::size_t at = upper.find(keyword); at != npos)
                statements.push_back(line.substr(at));
        }
    }
    return statements;
}

} // namespace zev
