#pragma once

#include <string>

#include "system/task_definition.h"

namespace zev {

// The operations on the Task Scheduler, shared by the setup program and the uninstaller. Each connects
// afresh as the current (or impersonated) user and never throws.

enum class TaskCreateResult { NotCreated = 0, Created = 1, Partial = 2 };

struct TaskCreateContext {
    LocalDateTime now;
    std::wstring defaultAuthor; // the program's own file name without extension
};

// Registers the task. Partial: the scheduler refused a duration and the task was registered without the
// durations. A folder made for a task that was not created is taken away again.
TaskCreateResult CreateScheduledTask(const TaskDefinition& definition, const TaskCreateContext& context);

bool RemoveScheduledTask(const std::wstring& name, const std::wstring& folder, bool noStop);

bool RunScheduledTask(const TaskRunParameters& parameters);

} // namespace zev
