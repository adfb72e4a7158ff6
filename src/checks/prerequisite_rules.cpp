/*
 * Holds the rules the prerequisite evaluation applies, none of which ask anything of the computer.
 * They read file-test operators and compare versions, pick a file for a two-asterisk wildcard,
 * split registry keys into root and subkey, and read and check registry conditions. They also
 * expand an [ORGREATER] key into its candidates and split a program command from its arguments.
 * Every version order comes from CompareVersions.
 */
#include "checks/prerequisite_rules.h"

#include <algorithm>

#include "core/text.h"
#include "core/version_compare.h"

namespace zev {

namespace {

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// The digits and dots of a text (a leading dot dropped), and its other characters.
std::pair<std::wstring, std::wstring> NumericAndOther(const std::wstring& text) {
    std::wstring numeric;
    std::wstring other;
    for (const wchar_t c : text) {
        if (IsDigit(c) || c == L'.')
            numeric += c;
        else
            other += c;
    }
    // For example, "v1.2a" gives numeric "1.2" and other "va", and ".5x" gives "5" and "x".
    if (!numeric.empty() && numeric.front() == L'.')
        numeric.erase(0, 1);
    return {numeric, other};
}

// A run of digits as a number; runs too long for a key name stay at a cap.
unsigned long DigitsValue(const std::wstring& digits) {
    unsigned long value = 0;
    for (const wchar_t c : digits) {
        // Reading stops at the first non-digit, so "12.3" gives 12. Once the value passes
        // 100,000,000 no more digits are added, so "123456789012" gives 123456789.
        if (!IsDigit(c) || value > 100'000'000ul)
            break;
        value = value * 10 + static_cast<unsigned long>(c - L'0');
    }
    return value;
}

VersionOrder Order(const std::wstring& a, const std::wstring& b) {
    return CompareVersions(a, b).order;
}

std::wstring Quoted(const std::wstring& text) {
    return L"'" + text + L"'";
}

} // namespace

FileTest ParseFileTest(const std::wstring& entry) {
    static constexpr struct {
        const wchar_t* op;
        VersionTest test;
    } kOperators[] = {{L">=", VersionTest::AtLeast},  {L"=>", VersionTest::AtLeast},
                      {L"<=", VersionTest::AtMost},   {L"=<", VersionTest::AtMost},
                      {L"!=", VersionTest::NotEqual}, {L"=", VersionTest::Equal}};
    FileTest test;
    for (const auto& candidate : kOperators) {
        const std::size_t at = entry.find(candidate.op);
        if (at == std::wstring::npos)
            continue;
        test.path = Trim(entry.substr(0, at));
        test.version = Trim(entry.substr(at + std::wstring_view(candidate.op).size()));
        test.test = candidate.test;
        return test;
    }
    test.path = Trim(entry);
    return test;
}

// AtLeast and AtMost both pass on equal versions, and Exists always passes.
bool VersionPasses(VersionTest test, const std::wstring& actual, const std::wstring& required) {
    const VersionOrder order = Order(actual, required);
    switch (test) {
    case VersionTest::Equal:
        return order == kVersionEqual;
    case VersionTest::AtLeast:
        return order != kVersionOlder;
    case VersionTest::AtMost:
        return order != kVersionNewer;
    case VersionTest::NotEqual:
        return order != kVersionEqual;
    case VersionTest::Exists:
        break;
    }
    return true;
}

// Equal and Exists share the default wording.
std::wstring FileVersionLogText(bool passed, const std::wstring& path, VersionTest test,
                                const std::wstring& actual, const std::wstring& required) {
    std::wstring text = (passed ? L"Successful file check on '" : L"Failed file check on '") + path +
                        L"'. Its reported version was '" + actual +
                        (passed ? L"' and needed to " : L"' but needed to ");
    switch (test) {
    case VersionTest::AtLeast:
        text += L"have a version of at least '";
        break;
    case VersionTest::AtMost:
        text += L"have a version of less than or equal to '";
        break;
    case VersionTest::NotEqual:
        text += L"NOT have a version of '";
        break;
    default:
        text += L"have a version of '";
        break;
    }
    return text + required + L"'";
}

// Needs two asterisks: "C:\App\lib*core*.dll" gives the prefix "C:\App\lib", the fragment "core"
// and the suffix ".dll". With one asterisk the path is tested as written, and a third asterisk
// stays in the suffix.
std::optional<WildcardPath> SplitWildcard(const std::wstring& path) {
    const std::size_t first = path.find(L'*');
    if (first == std::wstring::npos)
        return std::nullopt;
    const std::size_t second = path.find(L'*', first + 1);
    if (second == std::wstring::npos)
        return std::nullopt;
    return WildcardPath{path.substr(0, first), path.substr(first + 1, second - first - 1),
                        path.substr(second + 1)};
}

// The listing uses the pattern prefix*suffix, and the fragment then filters names by
// case-insensitive containment. The comparison is by text, so "lib9" sorts after "lib10" and is
// chosen over it. With no match the pattern itself is returned, and FileExists is asked about it.
std::wstring ResolveWildcard(const std::wstring& path, const WildcardPath& wildcard,
                             std::vector<std::wstring> names) {
    // Listings come in the file system's order; name order makes "the last" the same everywhere.
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) { return ToUpper(a) < ToUpper(b); });
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (ContainsNoCase(*it, wildcard.fragment)) {
            // The name found stands in the prefix's folder, whatever part of a name the prefix held.
            const std::size_t slash = wildcard.prefix.rfind(L'\\');
            return (slash == std::wstring::npos ? std::wstring() : wildcard.prefix.substr(0, slash + 1)) +
                   *it;
        }
    }
    return path;
}

// A root name is found anywhere in the key, ignoring case, and a later table entry that is also
// found overrides an earlier one. With no root name, subKey is the whole key and root and rootName
// keep their defaults. For example, "hkey_local_machine\Software\X" gives LocalMachine with
// "Software\X".
PrerequisiteKey SplitPrerequisiteKey(const std::wstring& key) {
    static constexpr struct {
        RegistryRoot root;
        const wchar_t* name;
    } kRoots[] = {{RegistryRoot::LocalMachine, L"HKEY_LOCAL_MACHINE"},
                  {RegistryRoot::CurrentUser, L"HKEY_CURRENT_USER"},
                  {RegistryRoot::ClassesRoot, L"HKEY_CLASSES_ROOT"},
                  {RegistryRoot::Users, L"HKEY_USERS"}};
    PrerequisiteKey result;
    result.subKey = key;
    const std::wstring upper = ToUpper(key);
    for (const auto& root : kRoots) {
        const std::size_t at = upper.find(root.name);
        if (at == std::wstring::npos)
            continue;
        std::size_t rest = at + std::wstring_view(root.name).size();
        if (rest < key.size() && key[rest] == L'\\')
            ++rest;
        result.root = root.root;
        result.rootName = root.name;
        result.subKey = key.substr(rest);
    }
    return result;
}

// An operator is recognised only at the very start, and the text after it is kept as written. Text
// with no operator is an Equal test of the whole text.
RegistryCondition ParseRegistryCondition(const std::wstring& condition) {
    static constexpr struct {
        const wchar_t* op;
        ConditionTest test;
    } kOperators[] = {{L">=", ConditionTest::AtLeast},  {L"<=", ConditionTest::AtMost},
                      {L"=>", ConditionTest::AtLeast},  {L"=<", ConditionTest::AtMost},
                      {L"!=", ConditionTest::NotEqual}, {L"=", ConditionTest::Equal}};
    for (const auto& candidate : kOperators) {
        const std::wstring_view op = candidate.op;
        if (condition.compare(0, op.size(), op) == 0)
            return {candidate.test, condition.substr(op.size())};
    }
    return {ConditionTest::Equal, condition};
}

// Equal and NotEqual compare text ignoring case. For AtLeast and AtMost, identical text passes.
// Otherwise, when both texts have non-numeric characters these must match and only their digits
// and dots are compared. When only one side has them the test fails: "10 SP1" against "10" fails.
bool ConditionPasses(const RegistryCondition& condition, const std::wstring& actualText) {
    const std::wstring actual = Trim(actualText);
    const std::wstring& expected = condition.expected;
    switch (condition.test) {
    case ConditionTest::Equal:
        return EqualsNoCase(actual, expected);
    case ConditionTest::NotEqual:
        return !EqualsNoCase(actual, expected);
    case ConditionTest::AtLeast:
    case ConditionTest::AtMost:
        break;
    }
    if (EqualsNoCase(actual, expected))
        return true;
    const auto [actualNumber, actualOther] = NumericAndOther(actual);
    const auto [expectedNumber, expectedOther] = NumericAndOther(expected);
    VersionOrder order;
    if (!actualOther.empty() && !expectedOther.empty()) {
        if (!EqualsNoCase(actualOther, expectedOther))
            return false;
        order = Order(actualNumber, expectedNumber);
    } else if (!actualOther.empty() || !expectedOther.empty()) {
        return false;
    } else {
        order = Order(actual, expected);
    }
    return condition.test == ConditionTest::AtLeast ? order != kVersionOlder : order != kVersionNewer;
}

std::wstring RegistryConditionLogText(bool passed, const std::wstring& valueName, const std::wstring& entry,
                                      const std::wstring& actual, const RegistryCondition& condition) {
    std::wstring text = (passed ? L"Success on registry value: '" : L"Failed on registry value: '") +
                        valueName + L"' in '" + entry + L"'. The content of this value was '" + actual;
    const wchar_t* joint = passed ? L"' and needed to be " : L"' but needed to be ";
    switch (condition.test) {
    case ConditionTest::Equal:
        text += joint;
        break;
    case ConditionTest::AtLeast:
        text += std::wstring(joint) + L"greater than or equal to ";
        break;
    case ConditionTest::AtMost:
        text += std::wstring(joint) + L"less than or equal to ";
        break;
    case ConditionTest::NotEqual:
        text += L"' and needed to be NOT equal to ";
        break;
    }
    return text + Quoted(condition.expected);
}

// For example, "Software\App\v4.5[ORGREATER]" has parent "Software\App\", prefix "v" and number
// "4.5". It yields v4.5 to v4.25, then v5.0 to v5.25 and so on up to v23.25, 515 keys in all. Any
// text after the marker is appended to every candidate. A name with no digits gets the numbers 0
// to 20 appended.
std::optional<OrGreaterRange> OrGreaterCandidates(const std::wstring& subKey) {
    constexpr std::wstring_view kMarker = L"[ORGREATER]";
    const std::size_t at = FindNoCase(subKey, kMarker);
    if (at == std::wstring::npos)
        return std::nullopt;
    const std::wstring before = Trim(subKey.substr(0, at));
    const std::wstring tail = Trim(subKey.substr(at + kMarker.size()));
    const std::size_t slash = before.rfind(L'\\');
    const std::wstring parent = slash == std::wstring::npos ? std::wstring() : before.substr(0, slash + 1);
    const std::wstring last = slash == std::wstring::npos ? before : before.substr(slash + 1);

    // The number: the first run of digits and dots, a leading dot skipped.
    std::size_t start = 0;
    while (start < last.size() && !IsDigit(last[start]))
        ++start;
    std::size_t end = start;
    while (end < last.size() && (IsDigit(last[end]) || last[end] == L'.'))
        ++end;
    const std::wstring prefix = last.substr(0, start);
    const std::wstring number = last.substr(start, end - start);
    const std::wstring suffix = last.substr(end);
    auto candidate = [&](const std::wstring& n) { return parent + prefix + n + suffix + tail; };

    OrGreaterRange range;
    const std::size_t dot = number.find(L'.');
    const unsigned long major = DigitsValue(number);
    if (dot == std::wstring::npos) {
        // Without a dot, 21 candidates: "v4" gives v4 to v24. A trailing dot gives 20 candidates:
        // "v4." gives v4. to v23.
        for (unsigned long n = major; n <= major + 20; ++n)
            range.candidates.push_back(candidate(std::to_wstring(n)));
        return range;
    }
    std::wstring minorDigits;
    for (std::size_t i = dot + 1; i < number.size() && IsDigit(number[i]); ++i)
        minorDigits += number[i];
    if (minorDigits.empty()) {
        for (unsigned long n = major; n <= major + 19; ++n)
            range.candidates.push_back(candidate(std::to_wstring(n) + L"."));
        return range;
    }
    const unsigned long minor = DigitsValue(minorDigits);
    for (unsigned long x = major; x <= major + 19; ++x) {
        for (unsigned long y = x == major ? minor : 0; y <= minor + 20; ++y)
            range.candidates.push_back(candidate(std::to_wstring(x) + L"." + std::to_wstring(y)));
    }
    return range;
}

// A leading quoted part is the program. Otherwise the program ends after the first .EXE, .COM,
// .BAT or .PIF. Failing that, it ends after a dot followed by three characters and a space,
// searching from the right: "tool.ps1 -x" gives "tool.ps1" and "-x". A program that reaches the
// end of the text gets no arguments.
ProgramCommand SplitProgramCommand(const std::wstring& command) {
    const std::wstring text = Trim(command);
    if (!text.empty() && text[0] == L'"') {
        const std::size_t close = text.find(L'"', 1);
        if (close != std::wstring::npos)
            return {text.substr(1, close - 1), Trim(text.substr(close + 1))};
    }
    const std::wstring upper = ToUpper(text);
    std::size_t end = std::wstring::npos;
    for (const wchar_t* extension : {L".EXE", L".COM", L".BAT", L".PIF"}) {
        const std::size_t at = upper.find(extension);
        if (at != std::wstring::npos) {
            end = at + 4;
            break;
        }
    }
    if (end == std::wstring::npos) {
        for (std::size_t dot = text.rfind(L'.'); dot != std::wstring::npos && end == std::wstring::npos;
             dot = dot == 0 ? std::wstring::npos : text.rfind(L'.', dot - 1)) {
            if (dot + 4 < text.size() && text[dot + 4] == L' ')
                end = dot + 4;
        }
    }
    if (end == std::wstring::npos || end >= text.size())
        return {text, L""};
    return {text.substr(0, end), Trim(text.substr(end))};
}

} // namespace zev
