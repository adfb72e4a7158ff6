// The earlier installation of an upgrade or a patch, and this version's own registration.
#include "system/earlier_version.h"

#include "core/install_journal.h"
#include "core/text.h"
#include "platform/file_system.h"
#include "run/command_line.h"
#include "run/exit_codes.h"
#include "run/notices.h"
#include "run/registry_views.h"
#include "system/earlier_version_rules.h"
#include "system/registry_access.h"
#include "system/uninstall_registration.h"

namespace zev {

namespace {

// On 64-bit Windows both registry views are searched, 32-bit first; otherwise only the 32-bit
// view.
std::vector<RegistryView> BothViews(const Setup& setup) {
    if (setup.system.Is64BitWindows)
        return {RegistryView::View32, RegistryView::View64};
    return {RegistryView::View32};
}

// NAME and VERSION are joined without a separator, e.g. "App" and "2" give the key base plus
// "App2".
std::wstring ThisVersionKey(const Setup& setup) {
    return std::wstring(kUninstallKeyBase) + setup.settings.NAME + setup.settings.VERSION;
}

// The entry of a run of this package that was killed after it registered: its program folder still
// holds that run's journal, which the next install rolls back. It is not an installation.
bool UnfinishedRegistration(Setup& setup, RegistryRoot root, RegistryView view) {
    std::optional<StoredValue> location;
    SetupRegRead(setup, root, ThisVersionKey(setup), L"InstallLocation", view, location);
    const std::optional<std::wstring> folder = location ? StringData(*location) : std::nullopt;
    // A missing or blank install location means the registration is treated as finished.
    if (!folder || Trim(*folder).empty())
        return false;
    const auto bytes =
        platform::ReadFileBytes(JoinPath(WithoutTrailingBackslash(Trim(*folder)), kInstallJournalName));
    // No journal file in that folder also means finished.
    if (!bytes)
        return false;
    const JournalReading reading = ReadInstallJournal(*bytes);
    // An unreadable journal, or one for another package, does not make the entry unfinished.
    return reading.journal && reading.journal->package == setup.settings.NAME + setup.settings.VERSION;
}

bool RegisteredIn(Setup& setup, RegistryView view) {
    // Any root with a finished registration is enough.
    for (const RegistryRoot root : AlreadyInstalledRoots(setup.system.InstallScope)) {
        if (SetupRegKeyExists(setup, root, ThisVersionKey(setup), view) &&
            !UnfinishedRegistration(setup, root, view))
            return true;
    }
    return false;
}

} // namespace

void FindEarlierVersion(Setup& setup, bool otherRoot) {
    OldVersion& old = setup.run.Old;
    // Reset first, so a search that finds nothing leaves every field empty.
    old = OldVersion{};
    for (const UpgradeTarget& target : setup.settings.UpgradeTargets) {
        std::optional<RegisteredUninstall> found;
        // Roots are tried in order and the first registration with a folder wins. If none has one,
        // the target is skipped.
        for (const RegistryRoot root : EarlierVersionRoots(setup.system.InstallScope, otherRoot)) {
            found = ReadUninstallRegistration(setup, target.target, root);
            if (found && !found->folder.empty())
                break;
        }
        if (!found || found->folder.empty())
            continue;
        const std::wstring folder = WithoutTrailingBackslash(found->folder);
        // Whether the folder and uninstall file exist is passed to IsUsableEarlierInstall, which
        // decides if the install counts.
        if (!IsUsableEarlierInstall(platform::FolderExists(folder), platform::FileExists(found->file),
                                    found->file))
            continue;
        old.OldFolder = folder;
        old.OldUninstallFile = found->file;
        old.OldUninstallerPath = found->command;
        old.OldVersionFound = target.target;
        old.ExternalUpgradeProgram = target.program;
        // Upgrade targets are tried in list order, and the first usable one ends the search.
        return;
    }
}

bool IsThisVersionRegistered(Setup& setup) {
    for (const RegistryView view : BothViews(setup)) {
        if (RegisteredIn(setup, view))
            return true;
    }
    return false;
}

void CheckAlreadyInstalled(Setup& setup) {
    // With /CLEAR, this version's key is deleted in both roots of every view before the check.
    const bool clear = HasSwitch(setup.run.CommandLine, L"/CLEAR");
    const std::wstring parent = WithoutTrailingBackslash(kUninstallKeyBase);
    const std::wstring name = setup.settings.NAME + setup.settings.VERSION;
    bool found = false;
    for (const RegistryView view : BothViews(setup)) {
        if (clear) {
            // A key that is not there, or cannot go, leaves the check below to decide.
            SetupRegDeleteKey(setup, RegistryRoot::CurrentUser, parent, name, view);
            SetupRegDeleteKey(setup, RegistryRoot::LocalMachine, parent, name, view);
        }
        // The loop goes on after a match so that /CLEAR still deletes in every view.
        if (!found)
            found = RegisteredIn(setup, view);
    }
    // The registry view is selected whether or not an installation was found.
    SelectRegistryView(setup);
    if (!found)
        return;
    Refuse(setup, kExitAlreadyInstalled,
           L"This program appears to already have been installed on your computer.  You must first "
           L"uninstall the program before you can re-install it.",
           L"This appears to already have been installed on your computer.");
}

} // namespace zev
