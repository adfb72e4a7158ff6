/*
 * Reads back what an installation left on the machine: its log, text files, folder contents and
 * the Add/Remove registry entry. The log helpers chain: LogLines reads the file, StepTexts strips
 * the timestamps, and LogBlock, InOrder and Contains then check the resulting step texts.
 * ForgetInstalledVersion and UninstallCommand work on the entry named by the program's name and
 * version.
 */
#include "harness/install_checks.h"

#include <windows.h>

#include <algorithm>

#include "core/text.h"
#include "definition/definition.h"
#include "definition/setting_value.h"
#include "harness/environment.h"
#include "harness/machine.h"
#include "harness/registry_keys.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"

namespace zev::test {

std::vector<std::wstring> LogLines(const std::wstring& path) {
    const auto text = ReadAnsiFile(path);
    return text ? SplitFileText(*text) : std::vector<std::wstring>{};
}

// The kept text starts with the separator itself, so "12:00:01 - Copying" becomes " - Copying";
// lines without it, or starting with it, are dropped.
std::vector<std::wstring> StepTexts(const std::vector<std::wstring>& lines) {
    std::vector<std::wstring> steps;
    for (const std::wstring& line : lines) {
        const std::size_t at = line.find(L" - ");
        if (at != std::wstring::npos && at > 0)
            steps.push_back(line.substr(at));
    }
    return steps;
}

// Each expected line is searched only after the previous match, so a line expected twice must
// occur twice in `lines`.
bool InOrder(const std::vector<std::wstring>& lines, const std::vector<std::wstring>& expected) {
    auto position = lines.begin();
    for (const std::wstring& line : expected) {
        position = std::find(position, lines.end(), line);
        if (position == lines.end())
            return false;
        ++position;
    }
    return true;
}

bool Contains(const std::vector<std::wstring>& lines, const std::wstring& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string FileBytes(const std::wstring& path) {
    return platform::ReadFileBytes(path).value_or("<missing>");
}

std::wstring LogPath(const std::wstring& programName) {
    return JoinPath(TempFolder(), L"Install Log-" + CleanProgramName(programName) + L".txt");
}

std::vector<std::wstring> LogBlock(const std::vector<std::wstring>& lines, const std::wstring& first,
                                   const std::wstring& last) {
    // The search for `last` starts at `first`, so when both are the same line the block is that
    // one line.
    const auto begin = std::find(lines.begin(), lines.end(), first);
    const auto end = std::find(begin, lines.end(), last);
    if (end == lines.end())
        return {};
    return std::vector<std::wstring>(begin, end + 1);
}

std::vector<std::wstring> StepBlock(const std::wstring& logPath, const std::wstring& first,
                                    const std::wstring& last) {
    return LogBlock(StepTexts(LogLines(logPath)), first, last);
}

std::vector<std::wstring> FileLines(const std::wstring& path) {
    const auto text = ReadAnsiFile(path);
    if (!text)
        return {};
    // Splitting on LF and dropping a trailing CR gives the same lines for CRLF and LF files.
    std::vector<std::wstring> lines = Split(*text, L'\n');
    for (std::wstring& line : lines) {
        if (EndsWith(line, L"\r"))
            line.pop_back();
    }
    return lines;
}

std::vector<std::wstring> FolderEntries(const std::wstring& folder) {
    std::vector<std::wstring> entries;
    WIN32_FIND_DATAW data;
    platform::UniqueFind find(FindFirstFileW(platform::LongPath(JoinPath(folder, L"*")).c_str(), &data));
    if (!find)
        return entries;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..")
            entries.push_back(JoinPath(folder, name));
    } while (FindNextFileW(find.get(), &data));
    // The find calls return entries in no guaranteed order, so they are sorted to make comparisons
    // stable.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::wstring SystemFolder32() {
    return platform::SystemWow64Folder();
}

void ForgetInstalledVersion(const std::wstring& nameAndVersion) {
    // The name and version are appended straight to the uninstall key path, with one tree deleted
    // in the 32-bit view of the machine scope and one in the 64-bit view of the user scope.
    const std::wstring key = kUninstallKeys + nameAndVersion;
    platform::DeleteRegistryTree(HKEY_LOCAL_MACHINE, key, RegistryView::View32);
    platform::DeleteRegistryTree(HKEY_CURRENT_USER, key, RegistryView::View64);
}

// Only a quoted program is split: "\"C:\a\setup.exe\" /u" gives C:\a\setup.exe and "/u" with
// blanks trimmed; a missing, unquoted or unclosed command gives an empty pair.
std::pair<std::wstring, std::wstring> UninstallCommand(const std::wstring& nameAndVersion,
                                                       const wchar_t* value) {
    const auto command = platform::ReadRegistryString(HKEY_LOCAL_MACHINE, kUninstallKeys + nameAndVersion,
                                                      value, RegistryView::View32);
    if (!command || command->empty() || command->front() != L'"')
        return {};
    const std::size_t close = command->find(L'"', 1);
    if (close == std::wstring::npos)
        return {};
    return {command->substr(1, close - 1), Trim(command->substr(close + 1))};
}

} // namespace zev::test
