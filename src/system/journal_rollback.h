#pragma once

#include <string>
#include <vector>

#include "core/install_journal.h"

namespace zev {

struct JournalRollbackOptions {
    std::wstring journalPath;
    bool is64BitWindows = false;
    // The next run installs into the program folder: it stays, with the journal's record of who made it.
    bool keepProgramFolder = false;
    // A file not to delete (the running uninstaller, which has itself removed after it ends).
    std::wstring keepFile;
};

struct JournalRollbackResult {
    // Every backup is back in place and checked; when false nothing was removed and the journal stays.
    bool backupsRestored = true;
    std::vector<std::wstring> log;
    // What could not be undone (the rollback goes on past it).
    std::vector<std::wstring> notUndone;
    // The program folder and its parents the journaled run made, deepest first.
    std::wstring programFolder;
    std::vector<std::wstring> parents;
};

// Undoes a killed install from its journal, last change first: first every backup goes back over its
// original and is compared byte for byte; only then are files, links, registry changes and folders
// undone, the journal deleted and (unless kept) the program folder removed when empty.
JournalRollbackResult RollBackJournal(const InstallJournal& journal, const JournalRollbackOptions& options);

} // namespace zev
