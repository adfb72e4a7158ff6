#pragma once

#include <string>
#include <vector>

#include "run/settings.h"

namespace zev {

// The record of a task the install created, for the uninstaller to delete: who created it, its name and
// its folder. It needs no password.
std::wstring UninstallDeleteBlock(bool impersonating, const std::wstring& name, const std::wstring& folder);

// A block that carries a "PW" line with a value.
bool BlockHasPassword(const std::wstring& text);

// The uninstall definition file's lines for the task blocks: a blank line, "TASKSCHEDULERITEM:" + kind,
// the block as stored without any password line, "/TASKSCHEDULERITEM". None before Windows Vista.
std::vector<std::wstring> TaskRecordLines(const std::vector<TaskRecordItem>& records, int osMajor);

} // namespace zev
