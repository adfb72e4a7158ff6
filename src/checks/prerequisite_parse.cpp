/*
 * Reads one CUSTOMPREREQUISITE block, line by line, into a Prerequisite. ParsePrerequisiteBlock
 * follows IFCONDITION sections and hands each line that is not skipped to a BlockReader, which
 * matches keys and stores their values. The first broken rule sets the error text and ends
 * reading, leaving the prerequisite filled only up to that line. ParseRegistryTest splits a
 * REGISTRY value into key, value name, type and condition.
 */
#include "checks/prerequisite_parse.h"

#include "core/text.h"
#include "definition/setting_value.h"
#include "definition/settings_reader.h"

namespace zev {

namespace {

// Keys that must begin the line, and those that may stand anywhere in it.
enum class KeyPlace { Start, Anywhere };

class BlockReader {
public:
    BlockReader(Prerequisite& p, std::wstring& error) : p_(p), error_(error) {}

    // Reads one key line; false when it broke a rule of the definition.
    bool Read(const std::wstring& line) {
        // The first matching list key returns, so a line feeds at most one list. REGISTRY is tried
        // after them and may stand anywhere in the line.
        if (auto v = Key(line, L"REQUIRES:", KeyPlace::Start))
            return Add(p_.Requires, *v, L"REQUIRES");
        if (auto v = Key(line, L"FILE:", KeyPlace::Start))
            return Add(p_.FileTests, *v, L"FILE");
        if (auto v = Key(line, L"RUNCHECKEXE:", KeyPlace::Start))
            return Add(p_.CheckPrograms, *v, L"RUNCHECKEXE");
        if (auto v = Key(line, L"REGISTRY:", KeyPlace::Anywhere)) {
            if (p_.RegistryTests.size() >= kPrerequisiteListCapacity)
                return TooMany(L"REGISTRY");
            p_.RegistryTests.push_back(ParseRegistryTest(*v));
            return true;
        }
        // Every single-value key is tried against the same line, so one line may set several
        // fields, and later lines overwrite earlier ones. Text and Flag always return true, so
        // only a malformed integer stops the chain.
        return Integer(line, L"MODETOUSE:", p_.Mode) && Integer(line, L"SPECIALFLAG:", p_.SpecialFlag) &&
               Integer(line, L"REGISTRYVIEW:", p_.RegistryView) &&
               Integer(line, L"SYSFOLDERMODE:", p_.SysFolderMode) &&
               Integer(line, L"ACTIONTOTAKE:", p_.Action) && Text(line, L"NOINSTALLOS:", p_.ExcludedOs) &&
               Text(line, L"IUNAME:", p_.DownloaderName) && Text(line, L"IUNAME64:", p_.DownloaderName64) &&
               Text(line, L"IUFILE:", p_.DownloaderFile) &&
               Flag(line, L"IULONGERWAIT:", p_.DownloaderLongerWait) && Text(line, L"WEBPAGE:", p_.WebPage) &&
               Text(line, L"WEBPAGE64:", p_.WebPage64) && Text(line, L"RUNFILE:", p_.RunFile) &&
               Text(line, L"RUNFILE64:", p_.RunFile64) && Flag(line, L"RUNFILENOW:", p_.RunFileNow);
    }

private:
    static std::optional<std::wstring> Key(const std::wstring& line, std::wstring_view key, KeyPlace place) {
        return SettingText(line, key, place == KeyPlace::Start);
    }

    // The 21st entry of a kind is an error. Values are stored trimmed and may be empty; the
    // evaluation treats an empty entry as the end of its list.
    bool Add(std::vector<std::wstring>& list, const std::wstring& value, const wchar_t* kind) {
        if (list.size() >= kPrerequisiteListCapacity)
            return TooMany(kind);
        list.push_back(Trim(value));
        return true;
    }

    bool TooMany(const wchar_t* kind) {
        error_ = L"ZEVSET.DAT ERROR: The custom prerequisite '" + p_.Name + L"' has more than " +
                 std::to_wstring(kPrerequisiteListCapacity) + L" " + kind + L" lines.";
        return false;
    }

    // A missing key is not an error; a key whose value is not a valid integer sets the general
    // definition error.
    bool Integer(const std::wstring& line, std::wstring_view key, std::int16_t& target) {
        const auto v = Key(line, key, KeyPlace::Anywhere);
        if (!v)
            return true;
        const auto number = SettingInteger(*v);
        if (!number) {
            error_ = kGeneralDefinitionError;
            return false;
        }
        target = *number;
        return true;
    }

    static bool Text(const std::wstring& line, std::wstring_view key, std::wstring& target) {
        if (const auto v = Key(line, key, KeyPlace::Anywhere))
            target = Trim(*v);
        return true;
    }

    static bool Flag(const std::wstring& line, std::wstring_view key, bool& target) {
        if (const auto v = Key(line, key, KeyPlace::Anywhere))
            target = SettingFlag(*v);
        return true;
    }

    Prerequisite& p_;
    std::wstring& error_;
};

} // namespace

// Parts are cut from the right: <IF> first, then <TYPE>, then <VALUE>, so they must appear in that
// reverse order. For example, "HKEY_LOCAL_MACHINE\Software\X <VALUE> Ver <IF> >=2.0" gives the
// condition ">=2.0", the value name "Ver" and the key "HKEY_LOCAL_MACHINE\Software\X".
PrerequisiteRegistryTest ParseRegistryTest(const std::wstring& value) {
    PrerequisiteRegistryTest test;
    std::wstring rest = value;
    const std::size_t ifAt = FindNoCase(rest, L"<IF>");
    if (ifAt != std::wstring::npos) {
        test.condition = Trim(rest.substr(ifAt + 4));
        rest.erase(ifAt);
    }
    const std::size_t typeAt = FindNoCase(rest, L"<TYPE>");
    if (typeAt != std::wstring::npos) {
        const std::wstring type = ToUpper(Trim(rest.substr(typeAt + 6)));
        // An empty type leaves typeName unset.
        if (!type.empty())
            test.typeName = type;
        rest.erase(typeAt);
    }
    const std::size_t valueAt = FindNoCase(rest, L"<VALUE>");
    if (valueAt != std::wstring::npos) {
        const std::wstring name = Trim(rest.substr(valueAt + 7));
        // "(DEFAULT)" becomes an empty name, the registry's name for a key's default value. The
        // name is still present, so the evaluation reads a value instead of only testing the key.
        test.valueName = EqualsNoCase(name, L"(DEFAULT)") ? std::wstring() : name;
        rest.erase(valueAt);
    }
    test.key = Trim(rest);
    return test;
}

PrerequisiteParse ParsePrerequisiteBlock(const PrerequisiteBlock& block,
                                         const std::function<bool(const std::wstring&)>& matchesOs) {
    PrerequisiteParse parse;
    parse.prerequisite.Name = Trim(block.name);
    BlockReader reader(parse.prerequisite, parse.error);
    // An IFCONDITION line starts a section and a line containing /IFCONDITION anywhere ends it.
    // Sections do not nest: each IFCONDITION replaces the previous state.
    bool skipping = false;
    for (const std::wstring& line : block.lines) {
        if (ContainsNoCase(line, L"/IFCONDITION")) {
            skipping = false;
            continue;
        }
        if (const auto condition = SettingText(line, L"IFCONDITION:", true)) {
            skipping = !matchesOs(ReplaceAllNoCase(*condition, L"OS-", L""));
            continue;
        }
        // A broken rule returns at once, with the error set and the later lines unread.
        if (!skipping && !reader.Read(line))
            return parse;
    }
    return parse;
}

} // namespace zev
