#pragma once

#include <string>

#include "core/registry_view.h"

namespace zev {

// Carries out one registry statement of an uninstall definition ("CREATEKEY:", "DELETEKEY:",
// "DELETEVALUE:", "SETKEYVALUE:", with an optional "[64BIT]"/"[32BIT]" view tag after the keyword): the
// uninstaller's work, and a rollback's before the uninstall information exists. Statements without a
// tag use `defaultView`. Returns a line for the log.
std::wstring ApplyRegistryStatement(const std::wstring& statement, RegistryView defaultView,
                                    bool is64BitWindows);

} // namespace zev
