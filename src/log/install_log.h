#pragma once

#include <string>

namespace zev {

// The installation log of this run.
struct InstallLog {
    std::wstring InstallLogPath; // empty until a log was opened
};

} // namespace zev
