// Placeholder until the task passes land: only their frame of log lines, no task is touched.
#include "engine/task_passes.h"

#include "log/install_log_lines.h"

namespace zev {

void TaskCreateDeletePhase(Setup& setup) {
    Step(setup, L" - BEGIN Processing Task Scheduler CREATE/DELETE Tasks");
    Step(setup, L" - END Processing Task Scheduler CREATE/DELETE Tasks");
    BlankLine(setup);
}

void TaskRunPass(Setup& setup) {
    Step(setup, L" - BEGIN Processing Task Scheduler RUN Tasks");
    Step(setup, L" - END Processing Task Scheduler RUN Tasks");
    BlankLine(setup);
}

} // namespace zev
