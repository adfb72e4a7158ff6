#pragma once

#include <string>
#include <vector>

namespace zev {

// What the setup program asks of the downloader: "/URL:" the component list, one "/DL:" per component,
// "/RMODE" with several, "/DEV" when the arguments come through "zeviuinterproc.dat", and our own
// "/SILENT" for a run without a person.
struct UpdaterArguments {
    std::wstring listAddress;
    std::vector<std::wstring> names;
    bool severalComponents = false;
    bool fromHandOverFile = false; // "/DEV" alone: the arguments are in the hand-over file
    bool unattended = false;
};

// Reads the arguments (the program's own name already removed). Values run to the next switch.
UpdaterArguments ParseUpdaterArguments(const std::wstring& arguments);

} // namespace zev
