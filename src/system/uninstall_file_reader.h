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

// Whether the earlier version asked for its program folder to be removed: the first "REMPROGFOLDER:" line
// before "</PROGRAMINFO>" holds 1.
bool RemovesProgramFolder(const std::vector<std::wstring>& lines);

// Whether the <UNINSTALLFILES> section lists `path` (both trimmed, compared exactly).
bool ListsUninstallFile(const std::vector<std::wstring>& lines, std::wstring_view path);

// The <REGISTRY> statements an upgrade takes over, without the ones that remove the earlier version's
// own uninstall registration (its uninstaller removes that, whatever view tag the statement carries).
std::vector<std::wstring> TakenOverRegistryLines(const std::vector<std::wstring>& lines);

// The patched program's uninstall file with the patch's uninstall command added to its <RUNPROGRAMS>
// section, which is made before the closing line when there is none. Empty when the file has neither a
// <RUNPROGRAMS> line nor a closing line: such a file is not one to rewrite.
std::vector<std::wstring> WithPatchUninstallCommand(const std::vector<std::wstring>& lines,
                                                    const std::wstring& command);

} // namespace zev
