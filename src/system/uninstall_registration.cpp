// The entry in the system's list of installed programs, and its undo statement.
#include "system/uninstall_registration.h"

#include <algorithm>

#include "core/text.h"
#include "platform/file_system.h"
#include "run/registry_views.h"
#include "system/install_journal_file.h"
#include "system/install_phases.h"
#include "system/registry_access.h"
#include "system/registry_rules.h"
#include "system/registry_undo.h"

namespace zev {

namespace {

RegistrationFacts Facts(const Setup& setup) {
    const Settings& s = setup.settings;
    RegistrationFacts facts;
    facts.name = s.NAME;
    facts.version = s.VERSION;
    facts.patch = setup.run.PackageType == L"Patch" && setup.run.InstallType == L"Patch";
    facts.patchedVersion = setup.run.Old.OldVersionFound;
    // The command must start even from a folder past MAX_PATH.
    facts.uninstallerPath = platform::StartablePath(JoinPath(setup.folders.ProgramFolder, s.UninstallerName));
    facts.definitionPath = setup.install.UninstallDefinitionPath;
    facts.arpIcon = s.ARPICON;
    facts.publisher = s.PUBLISHER;
    facts.publisherUrl = s.PUBLISHERURL;
    facts.supportUrl = s.SUPPORTURL;
    facts.installedKilobytes = setup.install.InstalledKilobytes;
    facts.programFolder = setup.folders.ProgramFolder;
    return facts;
}

StoredValue Stored(const RegistrationValue& value) {
    if (const auto* number = std::get_if<std::uint32_t>(&value.data))
        return DwordValue(*number);
    return TextValue(std::get<std::wstring>(value.data));
}

} // namespace

RegistryRoot UninstallRegistrationRoot(const Setup& setup) {
    return setup.system.InstallScope == 2 ? RegistryRoot::CurrentUser : RegistryRoot::LocalMachine;
}

void RegisterForUninstall(Setup& setup) {
    const Settings& s = setup.settings;
    if (s.UninstallerName.empty())
        return;
    // The view is named, and the undo statement carries it, so that uninstalling removes this very key.
    SelectRegistryView(setup);
    const RegistryView view = setup.run.CurrentRegistryView;
    const RegistryRoot root = UninstallRegistrationRoot(setup);
    const std::wstring key = kUninstallKeyBase + s.NAME + s.VERSION;
    // The journal knows the key before it exists, and the folder comes first among its values: a run
    // killed while it registers is taken for an unfinished install, not for an installed one.
    const std::wstring undo = DeleteKeyStatement(ViewTag(view), RootName(root) + L"\\" + key);
    JournalRegistryUndo(setup, undo);
    // Every write is independent: a value that cannot be written is left out.
    SetupRegCreateKey(setup, root, key, view);
    std::vector<RegistrationValue> values = RegistrationValues(Facts(setup));
    std::stable_partition(values.begin(), values.end(),
                          [](const RegistrationValue& value) { return value.name == L"InstallLocation"; });
    long last = -1;
    for (const RegistrationValue& value : values)
        last = SetupRegWrite(setup, root, key, value.name, view, Stored(value));
    if (last == 0)
        setup.install.UninstallRegistryList.push_back(undo);
}

std::optional<RegisteredUninstall> ReadUninstallRegistration(Setup& setup, const std::wstring& name,
                                                             RegistryRoot root) {
    SelectRegistryView(setup);
    const RegistryView view = setup.run.CurrentRegistryView;
    const std::wstring key = kUninstallKeyBase + name;
    if (!SetupRegKeyExists(setup, root, key, view))
        return std::nullopt;
    std::optional<StoredValue> value;
    SetupRegRead(setup, root, key, L"UninstallString", view, value);
    const std::optional<std::wstring> text = value ? StringData(*value) : std::nullopt;
    if (!text || text->empty())
        return std::nullopt;
    return ParseUninstallString(*text);
}

} // namespace zev
