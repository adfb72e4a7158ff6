/*
 * Takes a command line apart into program path, folder, file name and arguments, tests it for an
 * executable extension, and rebases a relative command onto a base folder. Splitting honours a
 * leading quoted path first. Otherwise it falls back to finding where the program path ends by
 * extension, as ProgramPathEnd works out. The extension table is shared by the split and by
 * NamesExecutable, so both agree on what counts as an executable.
 */
#include "system/command_parts.h"

#include "core/text.h"

namespace zev {

namespace {

constexpr auto npos = std::wstring::npos;
constexpr const wchar_t* kExecutableExtensions[] = {L".EXE", L".COM", L".BAT", L".PIF"};

// Where the program path of an unquoted command ends.
std::size_t ProgramPathEnd(const std::wstring& command) {
    // The extensions are tried in table order, not by position in the text, so "A.COM B.EXE" ends
    // after ".EXE" because ".EXE" is tried first.
    const std::wstring upper = ToUpper(command);
    for (const wchar_t* extension : kExecutableExtensions) {
        // For "C:\APP\SETUP.EXE /S", ".EXE" is found at index 12, so the path ends at 16 and " /S"
        // is left over.
        const std::size_t at = upper.find(extension);
        if (at != npos)
            return at + 4;
    }
    // Scanning backwards finds the last dot followed by three characters and a blank. For "run.cmd
    // x", the dot is at 3 and index 7 is the blank, so the path is "run.cmd".
    for (std::size_t i = command.size(); i-- > 0;) {
        if (command[i] == L'.' && i + 4 < command.size() && command[i + 4] == L' ')
            return i + 4;
    }
    return command.size();
}

bool IsWebAddress(const std::wstring& command) {
    return command.find(L"://") != npos || StartsWithNoCase(command, L"www.");
}

} // namespace

CommandParts SplitCommandLine(const std::wstring& command) {
    std::wstring path;
    std::wstring rest;
    // A leading quote with no closing quote gives npos, so the unquoted rules apply and the
    // opening quote stays in the path.
    const std::size_t close = command.starts_with(L'"') ? command.find(L'"', 1) : npos;
    if (close != npos) {
        path = command.substr(1, close - 1);
        rest = command.substr(close + 1);
    } else {
        const std::size_t end = ProgramPathEnd(command);
        path = command.substr(0, end);
        rest = command.substr(end);
    }
    CommandParts parts;
    // With no backslash, the whole path is the file name and the folder is empty.
    const std::size_t slash = path.rfind(L'\\');
    parts.fileName = slash == npos ? path : path.substr(slash + 1);
    parts.folder = slash == npos ? std::wstring() : path.substr(0, slash);
    parts.programPath = std::move(path);
    parts.arguments = Trim(rest);
    return parts;
}

bool NamesExecutable(const std::wstring& command) {
    const std::wstring upper = ToUpper(command);
    for (const wchar_t* extension : kExecutableExtensions) {
        if (upper.find(extension) != npos)
            return true;
    }
    return false;
}

std::wstring AbsoluteCommand(const std::wstring& command, const std::wstring& base) {
    const bool quoted = command.starts_with(L'"');
    std::wstring inner = quoted ? command.substr(1) : command;
    // A single leading backslash is dropped, so "\bin\x.exe" becomes relative. A UNC path starting
    // "\\" keeps both backslashes and stays absolute.
    if (inner.starts_with(L'\\') && !inner.starts_with(L"\\\\"))
        inner.erase(0, 1);
    // After the drop, only a UNC path can still start with a backslash. A second character of ':'
    // marks a drive letter.
    const bool absolute = inner.starts_with(L'\\') || (inner.size() >= 2 && inner[1] == L':');
    // An empty base leaves the command unchanged. A web address is never joined.
    if (!base.empty() && !absolute && !IsWebAddress(inner))
        inner = JoinPath(base, inner);
    // Only the opening quote was stripped, so the closing quote stays inside `inner`. For
    // "\"prog.exe\" /x" with base "C:\App", the result is "\"C:\App\prog.exe\" /x".
    return quoted ? L"\"" + inner : inner;
}

} // namespace zev
