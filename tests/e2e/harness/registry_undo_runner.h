#pragma once

#include <string>
#include <vector>

namespace zev::test {

// Carries out the registry statements of an uninstall definition file from the last to the first, as
// the uninstaller does; the tests' stand-in until the uninstaller reads the file itself. Statements
// without a view tag use the 32-bit view. Returns the statements that failed.
std::vector<std::wstring> ApplyUndoStatements(const std::vector<std::wstring>& statements);

} // namespace zev::test
