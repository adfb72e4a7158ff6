/*
 * Counts every step, even with no bar shown, and pumps messages so windows keep repainting.
 */
#include "engine/progress.h"

#include "platform/process.h"

namespace zev {

void ProgressStep(Setup& setup) {
    ++setup.install.ProgressSteps;
    if (setup.settings.SHOWPROGRESSBAR && setup.ui.progressStep)
        setup.ui.progressStep();
    platform::PumpWindowMessages();
}

} // namespace zev
