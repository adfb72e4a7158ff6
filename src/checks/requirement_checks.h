#pragma once

#include "run/setup.h"

namespace zev {

// The start-up checks of the install window's load, each called at its place in the sequence. A
// failed check refuses the run with its code; none of them returns after a refusal.

// The Windows version: too old, newer than the program knows, a 64-bit package whose file-system
// redirection cannot be switched, and the excluded systems of the definition and its components.
void CheckWindowsVersion(Setup& setup);

// Administrator rights, the UAC state, an administrator treated as a standard user, the install mode.
void CheckAdministratorRights(Setup& setup);

// Memory, processor speed and count, display resolution and colour depth.
void CheckHardware(Setup& setup);

// A standard user's install: whether it can be carried out without administrator rights, and the
// base folder it then uses.
void CheckStandardUserInstall(Setup& setup);

// The free space of the program folder's drive against HD, when the user confirms the folder. True when
// it is too small: the notice was shown (the user may choose another drive), or a passive or silent
// run has ended with code 14.
bool CheckProgramDriveSpace(Setup& setup);

} // namespace zev
