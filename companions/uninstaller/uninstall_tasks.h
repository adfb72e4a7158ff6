#pragma once

#include <functional>
#include <string>
#include <vector>

#include "uninstall_definition.h"

namespace zev::uninstall {

// Carries out the task blocks the install recorded, in file order: UNINSTALLRUN runs a task,
// UNINSTALLDELETE deletes one (the tasks the install created among them), UNINSTALLCREATE creates one.
// Each result goes to `report`, with whether it failed.
void ProcessTaskRecords(const std::vector<TaskRecord>& tasks, const std::wstring& currentUser,
                        const std::function<void(const std::wstring& line, bool failed)>& report);

} // namespace zev::uninstall
