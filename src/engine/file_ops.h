#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "run/setup.h"

namespace zev {

// Creates a folder and its missing parents. Unless `record` is false, each folder is added to
// CreatedFolders as it is made. `attributes`, when given, are put on each new folder. Throws SetupError when
// a folder cannot be made.
void CreateFolderPath(Setup& setup, const std::wstring& path, bool record = true,
                      std::optional<std::uint32_t> attributes = std::nullopt);

// Adds a folder to CreatedFolders, keeping the list sorted without regard to case.
void RecordCreatedFolder(Setup& setup, const std::wstring& folder);

enum class FindKind { FilesAndFolders = 1, Files = 2, Folders = 3 };

// Files and/or folders under `folder` whose names match `pattern` by the search rule (see
// MatchesSearchPattern); at most 100000 results.
std::vector<std::wstring> FindFiles(const std::wstring& folder, const std::wstring& pattern, FindKind kind,
                                    bool recursive, bool skipSpecialFolders);

// The files of one folder (hidden and system included) that match `pattern` by the system's wildcard
// rules, in alphabetical order.
std::vector<std::wstring> FilesMatching(const std::wstring& folder, const std::wstring& pattern);

// What a copy did: whether the target was written, the source's size and the bytes the target got.
struct CopyOutcome {
    bool copied = false;
    std::optional<std::uint64_t> sourceSize;
    std::optional<std::uint64_t> targetSize;
    explicit operator bool() const { return copied; }
    // The copy arrived whole: the target exists with the source's size.
    bool Complete() const { return copied && targetSize && targetSize == sourceSize; }
};

// Copies a file, replacing the target, with the source's attributes and last-write time; the system's
// copy when ours cannot read the source, a plain byte copy when that fails too (or always from a medium
// marked by "cdflag.dat"). With `countSize` the target's size is added to the installed total.
CopyOutcome CopyFileRaw(Setup& setup, const std::wstring& source, const std::wstring& target, bool countSize);

// Lets window messages run, at most every few tens of milliseconds: often enough for the windows,
// rarely enough not to slow a copy of many small files.
void KeepWindowsAlive(Setup& setup);

std::optional<std::uint64_t> FileSize(const std::wstring& path);

// True when the two files hold the same bytes.
bool SameContent(const std::wstring& first, const std::wstring& second);

// Deletes a file; the system error number when that failed (0 on success).
unsigned long DeleteFileReporting(const std::wstring& path);

inline bool IsLockedError(unsigned long error) {
    return error == 32 /* sharing violation */ || error == 33 /* lock violation */;
}

} // namespace zev
