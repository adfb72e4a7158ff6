#pragma once

#include <windows.h>

#include <memory>

#include "run/setup.h"

namespace zev::ui {

// The "Installing NAME.  Please wait..." window shown while the classic style installs (and the only
// window of a passive run). It stays up, not modal, until Close.
class InstallMSG {
public:
    InstallMSG();
    InstallMSG(const InstallMSG&) = delete;
    InstallMSG& operator=(const InstallMSG&) = delete;
    ~InstallMSG();

    void Show(Setup& setup, HWND owner);
    void Close();
    bool Shown() const;
    // The window plays the animated picture (which keeps it up a little longer after a short install).
    bool Animating() const;
    // After an install of `elapsedMs`: stays a little longer when the animation plays, so that it is seen.
    void KeepUpAfter(Setup& setup, unsigned long elapsedMs);

private:
    class Window;
    std::unique_ptr<Window> window_;
};

} // namespace zev::ui
