/*
 * Gathers an earlier installation's uninstall files and created folders for an upgrade, passing
 * data between calls through fixed files in the temporary folder. CollectOldUninstallFiles follows
 * the files named by run-program lines from file to file and copies each one to a numbered
 * "zevun-aff" file. CollectOldCreatedFolders reads those copies, writes the folders that still
 * exist to "zevun-cf.dat" and deletes the copies. InheritCreatedFolders later reads that list. The
 * calls depend on this order, and copiedFiles must equal the number of files copied.
 */
#include "system/old_uninstall_files.h"

#include <windows.h>

#include <algorithm>

#include "core/codepage.h"
#include "core/text.h"
#include "engine/file_ops.h"
#include "log/install_log_lines.h"
#include "platform/file_system.h"
#include "system/uninstall_file_reader.h"

namespace zev {

namespace {

std::wstring CopyPath(const Setup& setup, std::size_t number) {
    return JoinPath(setup.folders.TempFolder, L"zevun-aff-" + std::to_wstring(number) + L".dat");
}

std::wstring CreatedFoldersPath(const Setup& setup) {
    return JoinPath(setup.folders.TempFolder, L"zevun-cf.dat");
}

void DeleteCopy(const std::wstring& path) {
    platform::SetAttributes(path, FILE_ATTRIBUTE_NORMAL);
    platform::DeleteFilePath(path);
}

bool ListedNoCase(const std::vector<std::wstring>& list, const std::wstring& item) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::wstring& x) { return EqualsNoCase(x, item); });
}

} // namespace

std::vector<std::wstring> FileLines(const std::wstring& path) {
    const auto bytes = platform::ReadFileBytes(path);
    if (!bytes)
        return {};
    // Splitting on LF and then dropping a trailing CR accepts both CRLF and LF endings.
    std::vector<std::wstring> lines = Split(TextFromFileBytes(*bytes), L'\n');
    for (std::wstring& line : lines) {
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
    }
    return lines;
}

OldUninstallFiles CollectOldUninstallFiles(Setup& setup, const std::wstring& firstFile) {
    // Errors are passed over: a file that cannot be read contributes nothing.
    OldUninstallFiles old;
    old.files.push_back(firstFile);
    // The bound is re-read on each pass, so files appended inside the loop are read too. The
    // duplicate check ends cycles: A naming B and B naming A gives [A, B].
    for (std::size_t i = 0; i < old.files.size(); ++i) {
        const std::vector<std::wstring> lines = FileLines(old.files[i]);
        for (const std::wstring& number : OverwriteFolderNumbers(lines))
            old.overwriteFolderNumbers += (old.overwriteFolderNumbers.empty() ? L"" : L",") + number;
        for (const std::wstring& line : RunProgramLines(lines)) {
            const std::wstring further = FurtherUninstallFile(line);
            if (!further.empty() && !ListedNoCase(old.files, further))
                old.files.push_back(further);
        }
    }
    // Copies are numbered from 1 to match CollectOldCreatedFolders. An earlier copy at the same
    // path is made writable and deleted first.
    for (std::size_t i = 0; i < old.files.size(); ++i) {
        const std::wstring copy = CopyPath(setup, i + 1);
        DeleteCopy(copy);
        CopyFileRaw(setup, old.files[i], copy, false);
    }
    return old;
}

void CollectOldCreatedFolders(Setup& setup, std::size_t copiedFiles) {
    const std::wstring list = CreatedFoldersPath(setup);
    platform::DeleteFilePath(list);
    std::wstring text;
    for (std::size_t i = 1; i <= copiedFiles; ++i) {
        for (const std::wstring& folder : CreatedFoldersOf(FileLines(CopyPath(setup, i)))) {
            if (platform::FolderExists(folder))
                text += folder + L"\r\n";
        }
    }
    platform::WriteFileBytes(list, TextFileBytes(text));
    for (std::size_t i = 1; i <= copiedFiles; ++i)
        DeleteCopy(CopyPath(setup, i));
}

void InheritCreatedFolders(Setup& setup, const std::wstring& path) {
    const std::wstring list = CreatedFoldersPath(setup);
    if (!platform::FileExists(list))
        return;
    for (const std::wstring& folder : FileLines(list)) {
        // Skips blank lines, folders that do not contain path as a substring ignoring case, and
        // folders already recorded.
        if (folder.empty() || !ContainsNoCase(folder, path) ||
            ListedNoCase(setup.install.CreatedFolders, folder))
            continue;
        RecordCreatedFolder(setup, folder);
        Step(setup, L" - Adding a folder to created folder list because it was a created folder of the old "
                    L"version: " +
                        folder);
    }
    // The list is deleted after use.
    platform::DeleteFilePath(list);
}

} // namespace zev
