#pragma once

#include <string>
#include <vector>

#include "run/setup.h"

namespace zev {

// The lines of a text file we wrote (ANSI, or UTF-8 after its mark); none when it cannot be read.
std::vector<std::wstring> FileLines(const std::wstring& path);

// The uninstall files of an earlier installation, for an upgrade: the one found and those its
// <RUNPROGRAMS> start in turn (patches add their own), each copied to "zevun-aff-<i>.dat" in the
// temporary folder; and the overwrite-backup folder numbers they record, joined with commas.
struct OldUninstallFiles {
    std::vector<std::wstring> files;
    std::wstring overwriteFolderNumbers;
};
OldUninstallFiles CollectOldUninstallFiles(Setup& setup, const std::wstring& firstFile);

// Writes the created folders of the copied files that still exist into "zevun-cf.dat" in the temporary
// folder, then deletes the copies.
void CollectOldCreatedFolders(Setup& setup, std::size_t copiedFiles);

// Takes over the earlier version's created folders that lie within `path` into CreatedFolders, so that
// uninstalling this version removes them; then deletes "zevun-cf.dat".
void InheritCreatedFolders(Setup& setup, const std::wstring& path);

} // namespace zev
