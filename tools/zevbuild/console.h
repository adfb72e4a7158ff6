#pragma once

#include <string>
#include <string_view>

namespace zev::build {

// Text for the standard output and the error output: wide on a console, in the console's code page
// (or the ANSI code page) when redirected to a file or pipe.
void WriteOutput(std::wstring_view text);
void WriteErrorOutput(std::wstring_view text);

// The system's message for an error number, without its line end ("error N" when it has none).
std::wstring SystemMessage(unsigned long error);

} // namespace zev::build
