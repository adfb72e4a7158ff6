/*
 * Turns the command line of an elevated-shortcut link into an IntermediaryRequest. ArgumentsOf
 * first cuts off the program's own name. ParseIntermediaryArguments then splits the rest at the
 * first ",\" and at the " /A:" or " /Z:" marker, and returns nullopt when any piece is missing.
 */
#include "intermediary_command_line.h"

#include "core/text.h"

namespace zev {

std::optional<IntermediaryRequest> ParseIntermediaryArguments(std::wstring_view arguments) {
    const std::wstring text = Trim(arguments);
    IntermediaryRequest request;
    if (StartsWithNoCase(text, L"/U:"))
        request.uninstaller = true;
    else if (!StartsWithNoCase(text, L"/R:"))
        return std::nullopt;
    // Searching from index 3 skips the prefix. For "/R:Sync,\Tools /A:x.exe" the task name is
    // "Sync", and because split + 1 keeps the backslash, the folder is "\Tools".
    const std::size_t split = text.find(L",\\", 3);
    if (split == std::wstring::npos)
        return std::nullopt;
    request.taskName = text.substr(3, split - 3);
    const std::wstring_view marker = request.uninstaller ? L" /Z:" : L" /A:";
    const std::size_t end = FindNoCase(text, marker, split);
    if (end == std::wstring::npos || request.taskName.empty())
        return std::nullopt;
    request.taskFolder = text.substr(split + 1, end - split - 1);
    // Rejects a folder made of the backslash alone.
    if (request.taskFolder.size() < 2)
        return std::nullopt;
    const std::wstring rest = text.substr(end + marker.size());
    if (request.uninstaller) {
        request.definitionNumber = Trim(rest);
        return request;
    }
    // The program as the link named it: quoted, or up to its extension's end when arguments follow.
    std::wstring program = TrimLeft(rest);
    if (program.starts_with(L'"')) {
        const std::size_t close = program.find(L'"', 1);
        request.program = program.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
        request.arguments = close == std::wstring::npos ? L"" : Trim(program.substr(close + 1));
    } else {
        // The first ".exe " in any case ends the program: "C:\a b.exe -x" gives the program "C:\a
        // b.exe" and the arguments "-x". Without such a match, the whole rest is the program.
        const std::size_t exe = FindNoCase(program, L".exe ");
        request.program = exe == std::wstring::npos ? Trim(program) : program.substr(0, exe + 4);
        request.arguments = exe == std::wstring::npos ? L"" : Trim(program.substr(exe + 5));
    }
    return request;
}

std::wstring_view ArgumentsOf(std::wstring_view commandLine) {
    std::size_t i = 0;
    while (i < commandLine.size() && commandLine[i] == L' ')
        ++i;
    // An unclosed quote makes the whole line the program name and leaves no arguments. Spaces left
    // before the arguments are trimmed later by the parser.
    if (i < commandLine.size() && commandLine[i] == L'"') {
        const std::size_t close = commandLine.find(L'"', i + 1);
        i = close == std::wstring_view::npos ? commandLine.size() : close + 1;
    } else {
        while (i < commandLine.size() && commandLine[i] != L' ' && commandLine[i] != L'\t')
            ++i;
    }
    return commandLine.substr(i);
}

} // namespace zev
