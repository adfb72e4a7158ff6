#pragma once

#include <string>
#include <vector>

#include "run/prerequisite.h"

namespace zev {

// The failed prerequisite being handled, as the missing-component window and its actions read it.
struct MissingRequirement {
    int RequirementNumber = 0; // 1-based
    std::wstring RequirementProgram;
    int RequirementDownload = 0;    // 1 downloader on a LAN, 2 web page, 3 downloader, 4 included installers
    std::wstring RequirementIUName; // several names joined by " /DL:"
    std::wstring RequirementIUFile;
    bool RequirementLongerWait = false;
    std::wstring RequirementWebpage;
    std::wstring RequirementWebpage64;
    std::wstring RequirementRunFile; // several commands joined by "<RUN>"
};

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
    MissingRequirement Requirement;
};

} // namespace zev
