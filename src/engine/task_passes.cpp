/*
 * Forwards both task stages to the scheduled-task passes; the first runs extraction, helper tasks,
 * create/delete items, then link retargeting in order.
 */
#include "engine/task_passes.h"

#include "system/scheduled_task_passes.h"

namespace zev {

void TaskCreateDeletePhase(Setup& setup) {
    if (setup.settings.INSTALLINTERMEDIARY)
        ExtractIntermediary(setup);
    AddNoUacHelperTasks(setup);
    ProcessTaskCreateDeletePass(setup);
    RetargetNoUacLinks(setup);
}

void TaskRunPass(Setup& setup) {
    ProcessTaskRunPass(setup);
}

} // namespace zev
