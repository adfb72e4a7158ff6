#pragma once

#include "run/setup.h"

namespace zev {

// The steps of the install sequence that upgrades and patches add.

// Puts back the files an interrupted upgrade of this package left in its temporary folder.
void RecoverInterruptedUpgrade(Setup& setup);

// Before the files: the earlier version's uninstall file is read, the carried files are saved, and the
// earlier version is removed through its own uninstaller. Ends the run with 8, 9, 10 or 13 (the saved
// files put back where they came from) when that cannot be done.
void PreinstallUpgrade(Setup& setup);

// After the files: the carried files go to their new places, and the external upgrade program joins the
// programs to run.
void PostcopyUpgrade(Setup& setup);

// A patch adds its uninstall command to the patched program's uninstall file; ends the run with 11 when
// it cannot.
void SpecialPatchProcessing(Setup& setup);

// The record of installed patches in the program folder.
void UpdatePatchRecords(Setup& setup);

// Whether this patch is applied already: its registration exists, or (for patches of the older format)
// the patched program's record of patches lists it.
bool PatchAlreadyApplied(Setup& setup);

// Rollback: saved files that were not put in place yet go back where they came from.
void ReverseUpgradeCopy(Setup& setup);

} // namespace zev
