#include "run/command_line.h"

#include "core/text.h"

namespace zev {

std::wstring ArgumentsOf(std::wstring_view fullCommandLine) {
    std::size_t i = 0;
    if (!fullCommandLine.empty() && fullCommandLine.front() == L'"') {
        const std::size_t close = fullCommandLine.find(L'"', 1);
        i = close == std::wstring_view::npos ? fullCommandLine.size() : close + 1;
    } else {
        while (i < fullCommandLine.size() && fullCommandLine[i] != L' ' && fullCommandLine[i] != L'\t')
            ++i;
    }
    while (i < fullCommandLine.size() && (fullCommandLine[i] == L' ' || fullCommandLine[i] == L'\t'))
        ++i;
    return std::wstring(fullCommandLine.substr(i));
}

ParsedCommandLine ParseCommandLine(std::wstring_view rawArguments, std::wstring_view programFolder) {
    static constexpr std::wstring_view kDefinitionName = L"ZEVSET.DAT";
    ParsedCommandLine parsed;
    const std::size_t at = ToUpper(rawArguments).find(kDefinitionName);
    if (at == std::wstring::npos) {
        parsed.sourceFolder = programFolder;
        parsed.commandLine = rawArguments;
        return parsed;
    }
    std::wstring folder = Trim(rawArguments.substr(0, at));
    std::erase(folder, L'"');
    parsed.sourceFolder = WithoutTrailingBackslash(Trim(folder));
    std::wstring rest = Trim(rawArguments.substr(at + kDefinitionName.size()));
    if (!rest.empty() && rest.front() == L'"')
        rest = Trim(std::wstring_view(rest).substr(1));
    parsed.commandLine = rest;
    parsed.setupProgramFolder = programFolder;
    parsed.definitionNamed = true;
    return parsed;
}

bool HasSwitch(std::wstring_view commandLine, std::wstring_view switchText) {
    return ToUpper(commandLine).find(ToUpper(switchText)) != std::wstring::npos;
}

int RunModeFromCommandLine(std::wstring_view commandLine) {
    int mode = 0;
    if (HasSwitch(commandLine, L"/PASSIVE"))
        mode = 1;
    if (IsUnattended(commandLine))
        mode = 2;
    return mode;
}

bool IsUnattended(std::wstring_view commandLine) {
    return HasSwitch(commandLine, L"/SILENT") || HasSwitch(commandLine, L"/VERYSILENT") ||
           HasSwitch(commandLine, L"/QUIET");
}

bool IsDiagnosticMode(std::wstring_view commandLine) {
    return ToUpper(commandLine) == L"/DIAG";
}

bool WantsHelp(std::wstring_view commandLine) {
    return HasSwitch(commandLine, L"/?") || HasSwitch(commandLine, L"/HELP");
}

std::optional<std::wstring> DefaultFolderSwitch(std::wstring_view commandLine) {
    static constexpr std::wstring_view kSwitch = L"/D=";
    const std::size_t at = ToUpper(commandLine).find(kSwitch);
    if (at == std::wstring::npos)
        return std::nullopt;
    const std::wstring rest = TrimLeft(commandLine.substr(at + kSwitch.size()));
    if (!rest.empty() && rest.front() == L'"') {
        const std::size_t close = rest.find(L'"', 1);
        const std::size_t length = close == std::wstring::npos ? std::wstring::npos : close - 1;
        return Trim(std::wstring_view(rest).substr(1, length));
    }
    const std::size_t slash = rest.find(L'/');
    return Trim(std::wstring_view(rest).substr(0, slash));
}

} // namespace zev
