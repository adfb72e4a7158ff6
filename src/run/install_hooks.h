#pragma once

#include <functional>

namespace zev {

// What the install asks of the window that shows it; a run without windows leaves them empty.
struct InstallUiHooks {
    std::function<void()> progressStep;           // advance the progress display one step
    std::function<void()> closeInstallingMessage; // the "Installing" message window goes
    std::function<void()> closeWelcome;           // the welcome splash goes before another window shows
};

} // namespace zev
