/*
 * Builds the command-line help text for its message box from a fixed table of lines.
 */
#include "startup/help_text.h"

#include <array>
#include <string_view>

namespace zev {

std::wstring HelpText() {
    // The size 17 must cover every entry or the table does not compile; a larger size would leave
    // empty views that append blank lines. Empty entries give the blank lines between parts.
    static constexpr std::array<std::wstring_view, 17> kLines = {
        L"Installer made with ZEV Setup",
        L"",
        L"Command-line switches:",
        L"",
        L"/PASSIVE - Perform passive install (just notice stating it's installing)",
        L"/SILENT or /QUIET - Perform fully silent install",
        L"/NORESTART - For passive/silent installs, never auto restart the computer",
        L"/NOAUTORUN - For passive/silent installs, do not auto run program at end of install",
        L"/D=\"some path\" - For non-patch installs, specifies a different default installation folder",
        L"/SHOWLOG - Always keep log file (even on success) and show when installer closes",
        L"/CLEAR - Force allow a re-install even if installer thinks program already installed",
        L"/ALLUSERS - Change all shortcuts to be for all users on the computer",
        L"/CURRENTUSER - Change all shortcuts to be for the current user only",
        L"/SRN - Do not create a system restore point before install",
        L"/SRY - Attempt to create a system restore point before install",
        L"/BYPASSCHECKS - Bypass most prerequisite checks",
        L"/DIAG - Create and show a diagnostic log",
    };
    std::wstring text;
    // CR LF goes only between lines, so 17 lines give 16 separators and the text ends without a
    // line break.
    for (std::size_t i = 0; i < kLines.size(); ++i) {
        if (i > 0)
            text += L"\r\n";
        text += kLines[i];
    }
    return text;
}

} // namespace zev
