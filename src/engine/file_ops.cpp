/*
 * Provides the file-system helpers of the install: making folder chains, searching and listing
 * folders, copying with fallbacks, sizes, comparing and deleting. The ones that touch Setup keep
 * its install state current. CreateFolderPath journals each new folder before making it and
 * records it in the sorted CreatedFolders list. CopyFileRaw adds copied kilobytes to
 * InstalledKilobytes. KeepWindowsAlive throttles message pumping through LastMessagePump, and each
 * copy calls it.
 */
#include "engine/file_ops.h"

#include <windows.h>

#include <algorithm>

#include "core/setup_error.h"
#include "core/text.h"
#include "engine/copy_rules.h"
#include "platform/file_copy.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "system/install_journal_file.h"

namespace zev {

namespace {

// Checked before every entry at every level of Collect, so a deep tree stops at this many results
// overall.
constexpr std::size_t kMaxFoundFiles = 100000;

// The system's own copy, for a source our copy could not open (held open for writing by another program).
platform::FileCopyResult SystemCopy(const std::wstring& source, const std::wstring& target) {
    platform::FileCopyResult result;
    // The source size is taken before copying so the caller can compare it with what the target
    // received. If the target cannot be read afterwards, `written` is 0.
    result.sourceSize = FileSize(source);
    if (!CopyFileW(platform::LongPath(source).c_str(), platform::LongPath(target).c_str(), FALSE)) {
        result.error = GetLastError();
        return result;
    }
    result.written = FileSize(target).value_or(0);
    return result;
}

// Reads every entry with "*.*" and filters file names itself. The pattern therefore never limits
// which folders are entered, and each folder is listed before its contents.
void Collect(const std::wstring& folder, const std::wstring& pattern, FindKind kind, bool recursive,
             bool skipSpecialFolders, std::vector<std::wstring>& results) {
    WIN32_FIND_DATAW data;
    platform::UniqueFind find(FindFirstFileW(platform::LongPath(folder + L"*.*").c_str(), &data));
    if (!find)
        return;
    do {
        if (results.size() >= kMaxFoundFiles)
            return;
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A folder is listed before the special-folder test. A "DISTRIBUTIONS" or
            // "_$BACKUPS$_" folder can appear in the results even though it is not entered.
            if (kind != FindKind::Files)
                results.push_back(folder + name);
            if (recursive) {
                const std::wstring path = folder + name;
                if (skipSpecialFolders &&
                    (ContainsNoCase(path, L"DISTRIBUTIONS") || ContainsNoCase(path, L"_$BACKUPS$_")))
                    continue;
                Collect(path + L"\\", pattern, kind, recursive, skipSpecialFolders, results);
            }
        } else if (kind != FindKind::Folders && MatchesSearchPattern(name, pattern)) {
            results.push_back(folder + name);
        }
    } while (FindNextFileW(find.get(), &data));
}

} // namespace

void RecordCreatedFolder(Setup& setup, const std::wstring& folder) {
    std::vector<std::wstring>& created = setup.install.CreatedFolders;
    const std::wstring upper = ToUpper(folder);
    // The binary search compares upper-cased entries with the upper-cased key, so the list must
    // already be in that order. The entry keeps its own spelling: after "C:\App", adding "c:\APP"
    // changes nothing.
    const auto at =
        std::lower_bound(created.begin(), created.end(), upper,
                         [](const std::wstring& a, const std::wstring& b) { return ToUpper(a) < b; });
    if (at != created.end() && ToUpper(*at) == upper)
        return;
    created.insert(at, folder);
}

void CreateFolderPath(Setup& setup, const std::wstring& path, bool record,
                      std::optional<std::uint32_t> attributes) {
    const std::wstring full = WithoutTrailingBackslash(path);
    std::vector<std::wstring> prefixes;
    // Each backslash past the first character ends a prefix. "C:\A\B\" yields "C:", "C:\A" and
    // "C:\A\B"; "C:" is then skipped as a drive.
    for (std::size_t at = full.find(L'\\'); at != std::wstring::npos; at = full.find(L'\\', at + 1)) {
        if (at > 0)
            prefixes.push_back(full.substr(0, at));
    }
    prefixes.push_back(full);
    for (const std::wstring& prefix : prefixes) {
        // Network roots ("\\server\share") and drives ("C:") are not folders to make.
        if (prefix.size() <= 2 ||
            (prefix.starts_with(L"\\\\") && std::count(prefix.begin(), prefix.end(), L'\\') < 4))
            continue;
        if (platform::FolderExists(prefix))
            continue;
        // The folder is journaled before it exists, so a run that stops right after making it
        // still has it on record.
        JournalChange(setup, JournalKind::Folder, prefix);
        if (!platform::CreateFolder(prefix))
            platform::ThrowLastError((L"The folder " + prefix + L" could not be created").c_str());
        // Recorded at once: when a deeper folder cannot be made, this one is still removed with the rest.
        if (record)
            RecordCreatedFolder(setup, prefix);
        // A bare FILE_ATTRIBUTE_DIRECTORY adds nothing. For other values the directory bit is
        // taken out before setting them.
        if (attributes && *attributes != FILE_ATTRIBUTE_DIRECTORY)
            platform::SetAttributes(prefix,
                                    *attributes & ~static_cast<std::uint32_t>(FILE_ATTRIBUTE_DIRECTORY));
    }
}

std::vector<std::wstring> FindFiles(const std::wstring& folder, const std::wstring& pattern, FindKind kind,
                                    bool recursive, bool skipSpecialFolders) {
    std::vector<std::wstring> results;
    // A blank or all-space folder gives an empty list instead of a search.
    if (Trim(folder).empty())
        return results;
    // Collect joins names straight onto the folder, so the base must end in a backslash.
    const std::wstring base = EndsWith(folder, L"\\") ? folder : folder + L"\\";
    Collect(base, pattern, kind, recursive, skipSpecialFolders, results);
    return results;
}

std::vector<std::wstring> FilesMatching(const std::wstring& folder, const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    platform::UniqueFind find(FindFirstFileW(platform::LongPath(JoinPath(folder, L"*")).c_str(), &data));
    if (!find)
        return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && MatchesWildcard(data.cFileName, pattern))
            names.emplace_back(data.cFileName);
    } while (FindNextFileW(find.get(), &data));
    // Sorted by upper-cased name, so the order ignores case.
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) { return ToUpper(a) < ToUpper(b); });
    return names;
}

std::optional<std::uint64_t> FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A missing or unreadable path gives no size.
    if (!GetFileAttributesExW(platform::LongPath(path).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

CopyOutcome CopyFileRaw(Setup& setup, const std::wstring& source, const std::wstring& target,
                        bool countSize) {
    using platform::CopyKeeps;
    // From a medium marked by "cdflag.dat" only the bytes come: its read-only marks stay behind.
    platform::FileCopyResult copy;
    if (setup.run.CdFlag) {
        copy = platform::CopyFileData(source, target, CopyKeeps::BytesOnly);
    } else {
        copy = platform::CopyFileData(source, target, CopyKeeps::AttributesAndTime);
        // Each fallback runs only when the attempt before it failed. The result converts to false
        // on failure.
        if (!copy)
            copy = SystemCopy(source, target);
        if (!copy)
            copy = platform::CopyFileData(source, target, CopyKeeps::BytesOnly);
    }
    CopyOutcome outcome;
    outcome.copied = static_cast<bool>(copy);
    outcome.sourceSize = copy.sourceSize;
    // The target size is set only after a successful copy, so Complete() is false for a failed
    // one.
    if (outcome.copied)
        outcome.targetSize = copy.written;
    KeepWindowsAlive(setup);
    if (outcome.targetSize && countSize)
        setup.install.InstalledKilobytes += *outcome.targetSize / 1024;
    return outcome;
}

void KeepWindowsAlive(Setup& setup) {
    const unsigned long long now = GetTickCount64();
    // At most one pump per 30 ms of tick count, however many copies call this.
    if (now - setup.install.LastMessagePump < 30)
        return;
    setup.install.LastMessagePump = now;
    platform::PumpWindowMessages();
}

bool SameContent(const std::wstring& first, const std::wstring& second) {
    const auto a = platform::ReadFileBytes(first);
    const auto b = platform::ReadFileBytes(second);
    // Both files are read whole. If either cannot be read, the files count as different.
    return a && b && *a == *b;
}

unsigned long DeleteFileReporting(const std::wstring& path) {
    if (DeleteFileW(platform::LongPath(path).c_str()))
        return 0;
    return GetLastError();
}

} // namespace zev
