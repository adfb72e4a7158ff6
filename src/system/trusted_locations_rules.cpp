/*
 * Builds, for each location in turn, a CreateKey statement for a free Location<n> key below the
 * trusted-locations key of one office version. The Path, Description and AllowSubfolders values
 * for that key follow it. Statement and Value fill both the structured fields and the statement's
 * text form.
 */
#include "system/trusted_locations_rules.h"

namespace zev {

namespace {

constexpr wchar_t kCurrentUser[] = L"HKEY_CURRENT_USER\\";

RegistryStatement Statement(RegistryStatementKind kind, const std::wstring& key, int view) {
    RegistryStatement statement;
    statement.kind = kind;
    statement.key = key;
    statement.view = view;
    // Every statement starts with the create-key text; Value overwrites it with the
    // key<VALUE>name<TO>data form.
    statement.text = L"CREATEKEY:" + key;
    return statement;
}

RegistryStatement Value(const std::wstring& key, const std::wstring& name, const std::wstring& data,
                        bool dword, int view) {
    RegistryStatement statement = Statement(RegistryStatementKind::SetKeyValue, key, view);
    statement.valueName = name;
    statement.data = data;
    statement.type = dword ? L"DWORD" : L"STRING";
    // A string value gets no type suffix, as in "...<VALUE>Path<TO>C:\App\", while a number gets
    // one, as in "...<VALUE>AllowSubfolders<TO>1<TYPE>DWORD".
    statement.text = key + L"<VALUE>" + name + L"<TO>" + data + (dword ? L"<TYPE>DWORD" : L"");
    return statement;
}

} // namespace

std::vector<RegistryStatement>
TrustedLocationStatements(const std::wstring& version, const std::vector<std::wstring>& locations,
                          const std::wstring& description, int view,
                          const std::function<bool(const std::wstring&)>& keyExists) {
    const std::wstring office = L"SOFTWARE\\Microsoft\\Office\\" + version;
    const std::wstring trusted = office + L"\\Access\\Security\\Trusted Locations";
    std::vector<RegistryStatement> statements;
    // n keeps counting across all locations, because no key exists yet while the statements are
    // built. With Location1 taken and Location2 and Location3 free, two locations get Location2
    // and Location3.
    int n = 0;
    bool networkAllowed = false;
    for (const std::wstring& location : locations) {
        std::wstring key;
        do {
            key = trusted + L"\\Location" + std::to_wstring(++n);
        } while (keyExists(key));
        const std::wstring full = kCurrentUser + key;
        statements.push_back(Statement(RegistryStatementKind::CreateKey, full, view));
        // A path starting with two backslashes is a network share. AllowNetworkLocations is set on
        // the parent trusted-locations key, at most once, ahead of the first such location's Path
        // value.
        if (location.starts_with(L"\\\\") && !networkAllowed) {
            statements.push_back(Value(kCurrentUser + trusted, L"AllowNetworkLocations", L"1", true, view));
            networkAllowed = true;
        }
        statements.push_back(Value(full, L"Path", location + L"\\", false, view));
        statements.push_back(Value(full, L"Description", description, false, view));
        statements.push_back(Value(full, L"AllowSubfolders", L"1", true, view));
    }
    return statements;
}

} // namespace zev
