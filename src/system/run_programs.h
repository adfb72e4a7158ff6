#pragma once

#include "run/setup.h"

namespace zev {

// Starts the commands of <RUNPROGRAMS> in order, each made absolute against the source folder and
// logged with its outcome. A command that fails is logged and the list goes on.
void RunPrograms(Setup& setup);

} // namespace zev
