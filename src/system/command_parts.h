#pragma once

#include <string>

namespace zev {

// A command line of the definition taken apart: the program (or document) and what follows it.
struct CommandParts {
    std::wstring folder;      // the program's folder, without trailing backslash; empty for a bare name
    std::wstring fileName;    // the program path after its last backslash
    std::wstring programPath; // without the quotes a command may put around it
    std::wstring arguments;   // trimmed
};

// The program path ends at the first of ".EXE", ".COM", ".BAT", ".PIF" that occurs at all (tested in
// that order); without one, at the last three-letter extension followed by a blank; else the whole
// command is the path. A program path written in double quotes loses them.
CommandParts SplitCommandLine(const std::wstring& command);

// True when the command names an executable: it holds ".EXE", ".COM", ".BAT" or ".PIF".
bool NamesExecutable(const std::wstring& command);

// A command made absolute against `base`: one leading backslash (not two) is dropped, and a command
// that starts with neither a backslash nor a drive letter gets `base` and a backslash in front. A web
// address is left as it is, and a quoted program path gets `base` inside its quotes.
std::wstring AbsoluteCommand(const std::wstring& command, const std::wstring& base);

} // namespace zev
