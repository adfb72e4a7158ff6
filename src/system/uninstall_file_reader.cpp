#include "system/uninstall_file_reader.h"

#include <algorithm>

#include "core/text.h"
#include "system/uninstall_file_text.h"

namespace zev {

namespace {

// The non-blank lines after the line `from` up to the line `to` (or the end), both compared without
// regard to case.
std::vector<std::wstring> LinesBetween(const std::vector<std::wstring>& lines, std::wstring_view from,
                                       std::wstring_view to) {
    std::vector<std::wstring> found;
    bool inside = false;
    for (const std::wstring& line : lines) {
        const std::wstring trimmed = Trim(line);
        if (!inside) {
            inside = EqualsNoCase(trimmed, from);
            continue;
        }
        if (EqualsNoCase(trimmed, to))
            break;
        if (!trimmed.empty())
            found.push_back(trimmed);
    }
    return found;
}

} // namespace

std::vector<std::wstring> OverwriteFolderNumbers(const std::vector<std::wstring>& lines) {
    std::vector<std::wstring> numbers;
    for (const std::wstring& line : lines) {
        if (StartsWithNoCase(line, L"OVFOLDERNUM:"))
            numbers.push_back(Trim(std::wstring_view(line).substr(12)));
    }
    return numbers;
}

std::vector<std::wstring> RunProgramLines(const std::vector<std::wstring>& lines) {
    return LinesBetween(lines, L"<RUNPROGRAMS>", L"</RUNPROGRAMS>");
}

std::wstring FurtherUninstallFile(std::wstring_view line) {
    const std::wstring upper = ToUpper(line);
    const std::size_t name = upper.find(L"ZEVUN");
    const std::size_t exe = upper.find(L".EXE");
    if (name == std::wstring::npos || exe == std::wstring::npos)
        return {};
    const std::size_t dat = upper.find(L".DAT", name);
    if (dat == std::wstring::npos || dat - name > 9 || dat < exe)
        return {};
    std::wstring path(line.substr(exe + 4, dat - exe));
    std::erase(path, L'"');
    return Trim(path);
}

std::vector<std::wstring> CreatedFoldersOf(const std::vector<std::wstring>& lines) {
    return LinesBetween(lines, kCreatedFoldersMarker, L"</UNINSTALLFILES>");
}

} // namespace zev
