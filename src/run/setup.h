#pragma once

#include "platform/system_info.h"
#include "run/check_state.h"
#include "run/classic_choices.h"
#include "run/folders.h"
#include "run/install_hooks.h"
#include "run/install_log_file.h"
#include "run/install_state.h"
#include "run/run_state.h"
#include "run/settings.h"
#include "run/setup_definition.h"
#include "run/user_account.h"
#include "run/user_interface.h"

namespace zev {

// Everything the run knows, created once at the process entry and handed down by reference.
struct Setup {
    RunState run;
    Settings settings;
    Folders folders;
    SystemInfo system;
    CheckState checks;
    UserAccount user;
    SetupDefinition definition;
    InstallLog log;
    InstallState install;
    InstallUiHooks ui;
    ClassicWindowChoices choices;
    // Installed by start-up for runs that may show windows; null otherwise.
    UserInterface* userInterface = nullptr;
};

} // namespace zev
