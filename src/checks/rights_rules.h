#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/system_info.h"
#include "run/settings.h"

namespace zev {

// An administrator account runs setup on behalf of the standard user who is logged on.
bool RunningForStandardUser(const SystemInfo& system);

// The outcome of preparing to run chosen steps under the logged-on user's own account.
enum class UserAccountRun { Prepared, NotPossible, RevertFailed };

enum class RightsRefusal {
    None,
    Contradiction, // BYPASSADMINCHECK together with ALLOWNONADMIN 1 (code 2)
    AdminRequired, // code 30, text 64
    RevertFailed,  // acting for the standard user failed (code 30)
};

// The administrator rules of the start-up checks. They settle IsAdmin, IsLOAdmin and InstallScope for
// a bypassed check or an old Windows, and ALLOWNONADMIN and ADMINBYNONADMIN for an administrator who
// runs setup for a standard user; `prepareUserAccountRun` is asked only in that case, under mode 1.
// A diagnostic run is never refused for missing rights.
RightsRefusal ApplyAdministratorRules(Settings& settings, SystemInfo& system, bool bypassSwitch,
                                      bool diagnosticMode,
                                      const std::function<UserAccountRun()>& prepareUserAccountRun);

// The UAC state from the EnableLUA policy (0 off, 1 on, 2 unreadable) and the shell's
// is-user-an-administrator answer (0 no, 1 yes, 2 failed): 0 to 7, or -1 when neither is known.
int CombineUacState(int enableLua, int userIsAdmin);

// TREATADMINASNONADMIN takes effect only for a standard-user package on Vista or later, run by an
// administrator whom UAC would otherwise filter; then the run acts as a standard user's. Otherwise the
// setting is cleared.
void ApplyTreatAdminAsNonAdmin(Settings& settings, SystemInfo& system, int uacState);

// The install mode recorded for the uninstaller: 100 an administrator install, 101 a standard user's,
// 102 an administrator treated as a standard user, or ADMINBYNONADMIN when an administrator runs for a
// standard user. A mode set before stays.
void DecideInstallMode(const Settings& settings, SystemInfo& system);

// Whether a standard user can carry out this install, and the base folder offered then.
class WritableProbe {
public:
    virtual ~WritableProbe() = default;
    virtual bool IsFolderWritable(const std::wstring& path) = 0;
};

// What a standard-user install depends on besides the definition.
struct StandardUserFacts {
    bool needsAdminFolders = false; // the definition places files in the Windows or system folder
    bool downloaderNeedsTransferControl = false;
    std::wstring programFilesFolder;
    std::wstring userAppDataFolder;
    // An earlier installation that an upgrade or patch would change.
    bool earlierFound = false;
    std::wstring earlierFolder;
    int earlierInstallMode = 0;
    std::wstring earlierInstalledUnderUser;
};

struct StandardUserVerdict {
    bool possible = false;
    std::wstring baseFolder;           // the writable one of Program Files and the user's data folder
    bool ignoreEarlierInstall = false; // an administrator's earlier install for another user
};

StandardUserVerdict CanInstallWithoutAdmin(const Settings& settings, const SystemInfo& system,
                                           const std::wstring& packageType, const StandardUserFacts& facts,
                                           WritableProbe& probe);

} // namespace zev
