#pragma once

namespace zev::ui {

// How long the installing window or page stays after a short install, so that a person sees it: the
// classic "Installing" window only when it shows the animation, the wizard's page always (longer with
// the animation). In whole seconds, the windows running meanwhile.
inline int MinimumShowingSeconds(bool wizard, bool animation, unsigned long elapsedMs) {
    if (elapsedMs >= 3000)
        return 0;
    const int extra = elapsedMs < 1500 ? 1 : 0;
    if (wizard)
        return (animation ? 3 : 1) + extra;
    return animation ? 3 + extra : 0;
}

} // namespace zev::ui
