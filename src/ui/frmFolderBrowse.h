#pragma once

#include <windows.h>

#include <string>

#include "run/setup.h"

namespace zev::ui {

struct FolderBrowseResult {
    bool Cancelled = true;
    std::wstring SelectedFolder;
};

// The folder dialog of the wizard styles: a drive list, a folder tree and the chosen folder's text box,
// opened on `folder` (the folder the wizard shows now). Restore Default goes back to it and to the
// default folder text.
FolderBrowseResult frmFolderBrowse(Setup& setup, HWND owner, const std::wstring& folder);

} // namespace zev::ui
