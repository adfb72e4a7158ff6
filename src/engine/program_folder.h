#pragma once

#include <string>

#include "run/settings.h"

namespace zev {

// Replaces "<PROGRAMFOLDER>" with the chosen folder in every list that names it: install targets,
// upgrade paths, shortcut targets and icons, programs to run, registry value names and data, uninstall
// lines, task and permission items, and the settings that name files. In the uninstall files, the
// system-folder tokens become the system folder with a marker of the file-system view.
void InsertProgramFolder(Settings& settings, const std::wstring& programFolder,
                         const std::wstring& systemFolder);

// Every occurrence of `token` (found without regard to case) replaced by `value`.
std::wstring ReplaceToken(const std::wstring& text, const std::wstring& token, const std::wstring& value);

} // namespace zev
