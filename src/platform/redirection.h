#pragma once

#include <string>
#include <string_view>

namespace zev::platform {

// WOW64 file-system redirection of this thread. The x86 build switches the system's redirection; the
// x64 test build has none, so this layer maps the 32-bit view of the system folder itself (System32 to
// SysWOW64, with the system's exemptions) while redirection is on, and every path this layer hands
// to the system goes through that mapping.
class Redirection {
public:
    // Switches redirection off; false when the system refused (the old state is kept for Revert).
    static bool Disable();
    // Puts redirection back on; false when the system refused.
    static bool Revert();
    static bool IsDisabled();
};

// The path as the system is to see it under the current redirection state.
std::wstring RedirectedPath(std::wstring_view path);

// Switches redirection off for as long as it lives (when asked to), and back afterwards.
class RedirectionGuard {
public:
    explicit RedirectionGuard(bool disable) : active_(disable && Redirection::Disable()) {}
    RedirectionGuard(const RedirectionGuard&) = delete;
    RedirectionGuard& operator=(const RedirectionGuard&) = delete;
    ~RedirectionGuard() {
        if (active_)
            Redirection::Revert();
    }

private:
    bool active_;
};

} // namespace zev::platform
