#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zev {

struct ParsedCommandLine {
    std::wstring sourceFolder;       // may end with a backslash
    std::wstring setupProgramFolder; // empty unless the arguments named a definition file
    std::wstring commandLine;        // the arguments, or only the part after a named definition file
    bool definitionNamed = false;
};

// The argument text of a full process command line (the program name and the blanks after it removed).
std::wstring ArgumentsOf(std::wstring_view fullCommandLine);

// Takes apart the raw argument text. A definition file named in the arguments moves the source folder
// there; quotes around that path are removed.
ParsedCommandLine ParseCommandLine(std::wstring_view rawArguments, std::wstring_view programFolder);

// True when the upper-cased command line contains the switch text anywhere.
bool HasSwitch(std::wstring_view commandLine, std::wstring_view switchText);

// 0 interactive, 1 passive ("/PASSIVE"), 2 silent ("/SILENT", "/VERYSILENT", "/QUIET"; wins over passive).
int RunModeFromCommandLine(std::wstring_view commandLine);

// A silent run never shows a window, whatever stage it is in.
bool IsUnattended(std::wstring_view commandLine);

// Diagnostic mode needs the whole command line to be "/DIAG".
bool IsDiagnosticMode(std::wstring_view commandLine);

bool WantsHelp(std::wstring_view commandLine);

// The folder of "/D=": in double quotes, or unquoted up to the next "/" or the end; trimmed.
std::optional<std::wstring> DefaultFolderSwitch(std::wstring_view commandLine);

} // namespace zev
