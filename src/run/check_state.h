#pragma once

#include <string>
#include <vector>

#include "run/prerequisite.h"

namespace zev {

// What the start-up checks found and later steps read.
struct CheckState {
    // -1 before Vista or when unknown; otherwise 0 to 7 from the EnableLUA policy and the shell's
    // administrator answer.
    int UacState = -1;
    std::vector<Prerequisite> Prerequisites;
    // A prerequisite asked for the database runtime's trusted locations.
    bool AccessTrustedLocationWanted = false;
    // The second line of a check program's failure file (special flags 2 and 3).
    std::wstring DownloaderAccessVersion;
};

} // namespace zev
