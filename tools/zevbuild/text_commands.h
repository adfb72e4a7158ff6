#pragma once

#include <string>
#include <vector>

#include "arguments.h"

namespace zev::build {

// "encipher IN OUT" and "decipher IN OUT". Throw BuildError on failure.
void RunEncipher(const Request& request);
void RunDecipher(const Request& request);

// The lines of a plain definition file, with a note on the error output when its line ends are not
// the ones the setup program reads.
std::vector<std::wstring> ReadDefinitionFile(const std::wstring& path);

// Throws BuildError (kExitBadInput) when the lines are more than a definition may hold.
void CheckDefinitionSize(const std::wstring& path, std::size_t lineCount);

} // namespace zev::build
