#pragma once

#include <functional>
#include <string>

#include "run/setup.h"

namespace zev {

// A file the file phase could not delete because a program holds it.
struct InUseFile {
    std::wstring source;      // the new file
    std::wstring target;      // the locked file
    bool isComponent = false; // a versioned system file or a DLL/OCX component
    bool is64 = false;
    bool noRegister = false;
};

// Hands a locked file over to the next restart: the new file is copied into the program folder as
// "zevprocren<n>.dat" and Windows is asked to move it over the target when it next starts; a component
// is listed in "ZEVregisf.dat" for registration after the restart, with the run-once command that
// does it. `beforeReplacement`, when given, runs between the copy and the request (a move that must
// come first); false from it stops the hand-over. False when the file could not be handed over: then
// nothing of it waits for the restart.
bool ScheduleInUseReplacement(Setup& setup, int n, const InUseFile& file,
                              const std::function<bool()>& beforeReplacement = {});

// Asks Windows to move `existing` over `newName` at its next start, or to delete it when `newName` is
// empty. 0 or the error number.
unsigned long ReplaceAtRestart(const Setup& setup, const std::wstring& existing, const std::wstring& newName);

// After a failed install: the replacements this run asked for are taken back and their temporary
// copies deleted, so that the restart does not finish an install that was undone.
void CancelInUseReplacements(Setup& setup);

} // namespace zev
