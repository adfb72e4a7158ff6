#pragma once

#include <string>

namespace zev {

// What the classic window (or, in passive and silent runs, its defaults) decided for the install: the
// folder typed or chosen, the shortcut boxes and the all-users / only-me choice. The install action
// and the shortcut phase read it.
struct ClassicWindowChoices {
    // The selected-folder box.
    std::wstring SelectedFolder;

    // Shortcut boxes: shown, and ticked.
    bool ProgramsShown = false;
    bool Programs = false;
    bool StartMenuShown = false;
    bool StartMenu = false;
    bool DesktopShown = false;
    bool Desktop = false;

    // The shortcut scope found at start-up ("ALL", "USER" or empty) decides which of the two boxes is
    // shown; the user may untick it.
    std::wstring LinkScope;
    bool AllUsersShown = false;
    bool AllUsers = false;
    bool CurrentUserShown = false;
    bool CurrentUser = false;
    // Set by Install Now: 0 the shortcuts stay where the definition put them, 1 the all-users locations
    // become the current user's, 2 the reverse.
    int LinkScopeSwitch = 0;

    // An earlier installation being upgraded (filled by the upgrade search): its name and folder.
    std::wstring UpgradeFoundName;
    std::wstring UpgradeFoundFolder;
};

} // namespace zev
