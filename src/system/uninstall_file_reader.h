#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zev {

// What upgrades read from an earlier installation's uninstall files. They take whatever lines a file
// has, also from a file that was not written to its end. (The uninstaller reads the whole file with
// ParseUninstallDefinition.)

// The overwrite-backup folder numbers ("OVFOLDERNUM:" lines).
std::vector<std::wstring> OverwriteFolderNumbers(const std::vector<std::wstring>& lines);

// The lines of the <RUNPROGRAMS> section.
std::vector<std::wstring> RunProgramLines(const std::vector<std::wstring>& lines);

// The further uninstall file that a <RUNPROGRAMS> line starts the uninstaller with (a patch's own
// uninstall): the path after ".EXE" up to the end of ".DAT", quotes removed; empty when the line names
// none.
std::wstring FurtherUninstallFile(std::wstring_view line);

// The folders after the created-folders marker, up to "</UNINSTALLFILES>".
std::vector<std::wstring> CreatedFoldersOf(const std::vector<std::wstring>& lines);

} // namespace zev
