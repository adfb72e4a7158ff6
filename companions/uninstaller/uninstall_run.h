#pragma once

#include <functional>
#include <string>
#include <vector>

#include "uninstall_command_line.h"
#include "uninstall_definition.h"

namespace zev::uninstall {

// What one uninstall did, for the result message and the log.
struct UninstallReport {
    std::vector<std::wstring> log;
    std::vector<std::wstring> notRemoved; // items that stayed against the definition's word
    bool scheduledForRestart = false;
};

// Undoes every record of the definition: programs to run, files (components by their counts), backups
// of overwritten files, registry statements, created folders, the definition file itself.
// `programFolder` is the folder of the definition file. `aroundPrograms` is told (true) before the
// programs to run start and (false) after they ended: a patch's uninstall started from there takes the
// uninstall lock in the meantime.
UninstallReport RunUninstall(const UninstallDefinition& definition, const UninstallCommandLine& commandLine,
                             const std::wstring& programFolder, const std::wstring& definitionPath,
                             bool removeExtraFiles, const std::function<void(bool)>& aroundPrograms = {});

// Files under `folder` that the definition does not list (what the user added after the install).
std::vector<std::wstring> ExtraFiles(const UninstallDefinition& definition, const std::wstring& folder,
                                     const std::wstring& definitionPath);

} // namespace zev::uninstall
