/*
 * Sets the classic window's default choices and provides the checks that surround them.
 * SetDefaultChoices copies the definition's folder and shortcut settings into setup.choices.
 * LinkScopeSwitchFor later reads the box state back from there. NoticesBeforeFolderChange shows
 * its messages through ShowNotice by way of TheCaptionLine.
 */
#include "ui/classic_options.h"

#include "core/text.h"
#include "run/notices.h"

namespace zev::ui {

void SetDefaultChoices(Setup& setup) {
    const Settings& s = setup.settings;
    ClassicWindowChoices& c = setup.choices;
    c.SelectedFolder = setup.folders.InitText1;
    c.UpgradeFoundName = setup.run.Old.OldVersionFound;
    c.UpgradeFoundFolder = setup.run.Old.OldFolder;
    // Folder mode 3 upgrades in the earlier installation's own folder.
    if (UpgradingEarlierInstallation(setup) && s.UPGRADEFOLDERMODE == 3 && !setup.run.Old.OldFolder.empty())
        c.SelectedFolder = setup.run.Old.OldFolder;
    c.ProgramsShown = s.PROGRAMSCHECKVISIBLE;
    c.Programs = s.PROGRAMSCHECKVALUE;
    c.StartMenuShown = s.STARTMENUCHECKVISIBLE;
    c.StartMenu = s.STARTMENUCHECKVALUE;
    c.DesktopShown = s.DESKTOPCHECKVISIBLE;
    c.Desktop = s.DESKTOPCHECKVALUE;
    // LinkScope is read here, not set, so it must already hold ALL or USER for either box to show.
    // Any other value leaves both boxes hidden and unticked.
    c.AllUsersShown = c.LinkScope == L"ALL";
    c.AllUsers = c.AllUsersShown;
    c.CurrentUserShown = c.LinkScope == L"USER";
    c.CurrentUser = c.CurrentUserShown;
    c.LinkScopeSwitch = 0;
}

bool UpgradingEarlierInstallation(const Setup& setup) {
    // For example, InstallType Patch with a PackageType other than Patch counts as an upgrade; a
    // true patch package does not.
    return setup.run.InstallType == L"Patch" && setup.run.PackageType != L"Patch";
}

int LinkScopeSwitchFor(const Setup& setup) {
    const ClassicWindowChoices& c = setup.choices;
    // Returns 0 when the option is not offered. A ticked box also gives 0 and keeps the scope.
    if (!setup.settings.SHOWLINKCHANGEOPTION)
        return 0;
    // For example, scope ALL with the all-users box unticked gives 1.
    if (c.LinkScope == L"ALL" && !c.AllUsers)
        return 1;
    if (c.LinkScope == L"USER" && !c.CurrentUser)
        return 2;
    return 0;
}

void NoticesBeforeFolderChange(Setup& setup) {
    const Settings& s = setup.settings;
    if (!Trim(s.FolderChangeMessage).empty()) {
        // Each notice overwrites TheCaptionLine before ShowNotice reads it.
        setup.run.TheCaptionLine = s.FolderChangeMessage;
        ShowNotice(setup);
    }
    // progpath is compared to Program Files ignoring case; the wording of the advice depends on
    // TreatedAsNonAdmin.
    if (setup.system.InstallScope == 2 &&
        !EqualsNoCase(setup.folders.progpath, setup.folders.ProgramFilesFolder)) {
        setup.run.TheCaptionLine =
            setup.system.TreatedAsNonAdmin
                ? L"Warning: It is highly suggested that you install to the default folder.  If you choose a "
                  L"different folder, the installation may fail."
                : L"Because you are not an Administrator user, it is highly suggested that you install to "
                  L"the "
                  L"default folder.  If you choose a different folder, the installation may fail.";
        ShowNotice(setup);
    }
}

} // namespace zev::ui
