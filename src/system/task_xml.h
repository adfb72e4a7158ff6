#pragma once

#include <string>
#include <vector>

#include "system/task_definition.h"

namespace zev {

struct TaskXmlOptions {
    std::wstring stamp;         // "yyyyMMdd-HHmm" for the principal's and the trigger's ids
    std::wstring defaultAuthor; // the setup program's file name without extension
    bool runElevated = true;    // false for the one retry at the normal run level
    // Durations are passed on unchecked; a scheduler that refuses one gets the task without them.
    bool withDurations = true;
};

// The task as the scheduler's XML, which is what gets registered.
std::wstring TaskXml(const TaskDefinition& definition, const TaskXmlOptions& options);

// True when the definition carries any duration the scheduler might refuse.
bool HasDurations(const TaskDefinition& definition);

// The logon type the registration is made with, and whether account and password go with it; a type
// outside the scheduler's list gives no registration at all.
struct TaskRegistration {
    bool registers = true;
    bool passAccount = true;
    bool passPassword = true;
    int logonType = 0;
    std::wstring account;
};
TaskRegistration RegistrationFor(const TaskDefinition& definition);

// "\" for an empty folder; otherwise the folder with one leading backslash.
std::wstring TaskFolderPath(const std::wstring& folder);

// The folder and its parents, deepest first ("\A\B" → "\A\B", "\A"); none for the root.
std::vector<std::wstring> TaskFolderChain(const std::wstring& folder);

} // namespace zev
