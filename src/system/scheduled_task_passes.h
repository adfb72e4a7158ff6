#pragma once

#include <string>
#include <vector>

#include "run/setup.h"

namespace zev {

// The scheduled-task phases of the install, in the order the install calls them.

// Adds a hidden helper task for each "<NOUAC>" link (before the CREATE/DELETE pass).
void AddNoUacHelperTasks(Setup& setup);
// The CREATE/DELETE pass: its BEGIN and END lines, and an UNINSTALLDELETE record per task created.
void ProcessTaskCreateDeletePass(Setup& setup);
// Turns the links whose helper task was created into calls of the intermediary (after the CREATE/DELETE
// pass, before the links are made).
void RetargetNoUacLinks(Setup& setup);
// The RUN pass, after the uninstall definition file was written.
void ProcessTaskRunPass(Setup& setup);
// Writes "ZEVIntermediary.exe" into the program folder and lists it among the installed files.
bool ExtractIntermediary(Setup& setup);

// The task blocks the uninstaller carries out, as lines of the uninstall definition file.
std::vector<std::wstring> TaskUninstallRecords(const Setup& setup);

} // namespace zev
