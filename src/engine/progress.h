#pragma once

#include "run/setup.h"

namespace zev {

// Advances the progress display by one step (when the definition shows one) and lets windows repaint.
void ProgressStep(Setup& setup);

} // namespace zev
