#pragma once

#include "arguments.h"

namespace zev::build {

// "package": the package folder with its setup.exe carrying the definition, and the package files.
// Throws BuildError on failure.
void RunPackage(const Request& request);

} // namespace zev::build
