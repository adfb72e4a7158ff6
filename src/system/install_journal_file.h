#pragma once

#include <string>

#include "core/install_journal.h"
#include "run/setup.h"

namespace zev {

// Setup's start of the sequence: a journal left in the program folder by a killed run of this package is
// rolled back (logged); false when its originals could not all be put back (the journal then stays and
// nothing was removed). A journal of another package, or one that is refused, is left alone and this run
// keeps none.
bool RecoverInterruptedInstall(Setup& setup);

// Starts this run's journal (with the program folder when setup made it).
void OpenInstallJournal(Setup& setup);

// Appends one change; `flush` puts it on the disk before the change it announces. Does nothing while no
// journal is open. A record that cannot be written stops the change (SetupError).
void JournalChange(Setup& setup, JournalKind kind, const std::wstring& path,
                   const std::wstring& original = L"", bool flush = false);
void JournalRegistryUndo(Setup& setup, const std::wstring& statement);

// The records are held elsewhere now (the uninstall file) or undone: the journal goes.
void EndInstallJournal(Setup& setup);

} // namespace zev
