#include "engine/progress.h"

#include "ui/window_support.h"

namespace zev {

void ProgressStep(Setup& setup) {
    ++setup.install.ProgressSteps;
    if (setup.settings.SHOWPROGRESSBAR && setup.ui.progressStep)
        setup.ui.progressStep();
    ui::PumpMessages();
}

} // namespace zev
