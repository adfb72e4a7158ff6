#pragma once

#include <string>

#include "log/install_log.h"
#include "run/setup.h"

namespace zev {

// A step line of the install ("<timestamp> - ..."); `text` begins with " - ".
inline void Step(Setup& setup, const std::wstring& text) {
    WriteStepLine(setup, text);
}

// An empty line between phases.
inline void BlankLine(Setup& setup) {
    WriteLogLine(setup, L"");
}

} // namespace zev
