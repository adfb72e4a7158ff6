/*
 * Runs one settings pass on the live setup and turns its result into notices or an ended run. The
 * pass gets OS version numbers, the system folder and a random-number source. Warnings are shown
 * before any definition error, which then ends the run with code 2.
 */
#include "definition/settings_pass.h"

#include <windows.h>

#include <random>

#include "run/exit_codes.h"
#include "run/notices.h"
#include "run/texts.h"

namespace zev {

void ReadSettingsPass(Setup& setup, SettingsPass pass) {
    SettingsContext context;
    context.osMajor = setup.system.OsMajor;
    context.osMinor = setup.system.OsMinor;
    context.systemFolder = setup.folders.SystemFolder;
    // The generator is seeded from the tick count. The lambda refers to this local generator, so
    // the context must not outlive this call.
    std::mt19937 generator(static_cast<unsigned>(GetTickCount()));
    context.drawRandom = [&generator](int n) { return std::uniform_int_distribution<int>(1, n)(generator); };

    const SettingsReadResult result =
        ReadSettings(setup.definition, pass, context, setup.settings, setup.run);
    if (result.noUninstallerWarning)
        Warn(setup, Text(setup.run, 35));
    for (const std::wstring& warning : result.warnings)
        Warn(setup, warning);
    if (!result.problem)
        return;
    const DefinitionProblem& problem = *result.problem;
    // A box problem with no title of its own uses the application title. Any other problem goes
    // through the ordinary refusal.
    if (problem.shown == DefinitionProblem::Shown::Box)
        RefuseWithMessageBox(setup, kExitDefinitionError, problem.message,
                             problem.title.empty() ? setup.run.AppTitle : problem.title);
    Refuse(setup, kExitDefinitionError, problem.message);
}

} // namespace zev
