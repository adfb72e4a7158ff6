#pragma once

#include "definition/definition.h"
#include "definition/settings.h"
#include "engine/install_hooks.h"
#include "engine/install_state.h"
#include "log/install_log.h"
#include "platform/system_info.h"
#include "startup/folders.h"
#include "startup/run_state.h"
#include "ui/classic_choices.h"

namespace zev {

// Everything the run knows, created once at the process entry and handed down by reference.
struct Setup {
    RunState run;
    Settings settings;
    Folders folders;
    SystemInfo system;
    SetupDefinition definition;
    InstallLog log;
    InstallState install;
    InstallUiHooks ui;
    ClassicWindowChoices choices;
};

} // namespace zev
