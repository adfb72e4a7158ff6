#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zev {

// What a link through the intermediary asks for: the task to run, and the program it stands for (shown
// when the task cannot run; the intermediary never starts it itself).
struct IntermediaryRequest {
    std::wstring taskName;
    std::wstring taskFolder; // begins with "\"
    bool uninstaller = false;
    std::wstring program;          // "/R:" requests
    std::wstring arguments;        // "/R:" requests
    std::wstring definitionNumber; // "/U:" requests
};

// Reads "/R:<task>,\<folder> /A:<program> [arguments]" or "/U:<task>,\<folder> /Z:<n>" (the arguments
// of the command line, after the program's own name). Names may hold spaces, "%", "&" and ","; a task
// name never holds a backslash, so the first ",\" ends it.
std::optional<IntermediaryRequest> ParseIntermediaryArguments(std::wstring_view arguments);

// The arguments of a whole command line: what follows the program's name (quoted or not).
std::wstring_view ArgumentsOf(std::wstring_view commandLine);

} // namespace zev
