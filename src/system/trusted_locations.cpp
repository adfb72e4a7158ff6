/*
 * Gathers the folders to be made trusted locations: the program folder, plus ACCESSTL when it is
 * not blank. It asks the rules for their registry statements under the current registry view. It
 * then files each statement into the settings' create-key or set-value list, for the registry
 * phase to carry out.
 */
#include "system/trusted_locations.h"

#include "core/text.h"
#include "system/registry_access.h"
#include "system/trusted_locations_rules.h"

namespace zev {

void AddAccessTrustedLocations(Setup& setup, const std::wstring& version) {
    Settings& s = setup.settings;
    std::vector<std::wstring> locations = {setup.folders.ProgramFolder};
    if (!Trim(s.ACCESSTL).empty()) {
        std::wstring extra = s.ACCESSTL;
        // The rules append a backslash to every path, so one already here is dropped; otherwise
        // "D:\Data\" would be stored as "D:\Data\\".
        if (extra.ends_with(L'\\'))
            extra.pop_back();
        locations.push_back(extra);
    }
    const RegistryView view = setup.run.CurrentRegistryView;
    // Existence is checked below HKEY_CURRENT_USER in the same view the statements are written to,
    // so the chosen Location<n> numbers skip keys already present there.
    const auto exists = [&](const std::wstring& key) {
        return SetupRegKeyExists(setup, RegistryRoot::CurrentUser, key, view);
    };
    for (RegistryStatement& statement : TrustedLocationStatements(
             version, locations, s.NAME + s.VERSION, view == RegistryView::View64 ? 64 : 32, exists)) {
        auto& list = statement.kind == RegistryStatementKind::CreateKey ? s.Registry.CreateKeyList
                                                                        : s.Registry.SetKeyValueList;
        list.push_back(std::move(statement));
    }
}

} // namespace zev
