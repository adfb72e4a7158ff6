#pragma once

#include <optional>
#include <string>

#include "core/setup_error.h"
#include "run/setup.h"

namespace zev {

// Takes the earlier version's registry statements from its uninstall file into OldRegistryStatements, so
// that this version's uninstaller undoes them. The error when the file cannot be read.
std::optional<ErrorReport> TakeOverOldRegistry(Setup& setup, const std::wstring& file);

// Adds this patch's uninstall command to the patched program's uninstall file, so that uninstalling the
// program removes the patch too. The file is replaced in one step by a checked new copy: on any error it
// is untouched, and the error is returned.
std::optional<ErrorReport> LinkPatchToProgram(Setup& setup, const std::wstring& file);

} // namespace zev
