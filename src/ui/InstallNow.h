#pragma once

#include <string>

#include "run/setup.h"

namespace zev {

// What the Install Now action asks of the window it runs in. The windowless runs (passive, silent)
// answer without asking anyone.
class InstallActionUi {
public:
    virtual ~InstallActionUi() = default;
    // The agreement before the install (interactive runs only); false when it was declined, which has
    // ended the run already.
    virtual bool ConfirmDisclaimer(const std::wstring& file) = 0;
    // "Create Folder?" for a folder that does not exist; false: go back to the folder choice.
    virtual bool AskCreateFolder() = 0;
    virtual void ShowInstalling() = 0;
    // The install ran through in `elapsedMs`: a short one keeps its window or page up a little longer.
    virtual void InstallDone(unsigned long elapsedMs) = 0;
    virtual void CloseInstalling() = 0;
    // The success dialog of an interactive run; it opens the program and read-me and restarts as asked.
    virtual void ShowSuccess(bool restartRequired) = 0;
    // The window is shown again so that the user chooses another folder.
    virtual void ReturnToFolderChoice() = 0;
};

// The Install Now action of the classic window: agreement, folder, install, and the end of the run.
// Returns only when the user is to choose again (interactive runs).
void InstallNow(Setup& setup, InstallActionUi& ui);

// The agreement of the active language (or the default one), or the definition's text: shown in an
// interactive run; false when it was declined (which has ended the run). A missing agreement file ends
// the run with 26 when `missingFileEnds`, and is passed over otherwise.
bool ConfirmAgreement(Setup& setup, InstallActionUi& ui, bool missingFileEnds);

} // namespace zev
