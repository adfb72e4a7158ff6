#pragma once

#include "run/setup.h"
#include "startup/fade_colour.h"
#include "ui/FadeWelcome.h"

namespace zev {

// The start of the run: from the process entry through the checks to the one window (or the passive
// or silent install) that carries the run on. Lives for the whole run.
class Startup {
public:
    explicit Startup(Setup& setup);
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    // The start-up sequence; returns with the splash showing or a main window up, or ends the run.
    void StartProgram();

private:
    void GatherFacts();
    void ChooseApplicationTitle();
    void TakeCommandLine();
    void ChooseLanguageFor(bool secondPass);
    void ShowSplashOrDispatch();
    void FadeTick();
    void SplashDone();
    void InstallWindowLoad();
    void DirectDispatch(bool afterSplash);
    void StartupDispatch(int mode);
    void RunDiagnosticMode();
    void StartAnimationSupport();
    void ExtractInternetUpdater();

    [[noreturn]] void LaunchError(long number);
    [[noreturn]] void CheckError(long number);

    Setup& setup_;
    ui::FadeWelcome welcome_;
    FadeColour colour_;
};

} // namespace zev
