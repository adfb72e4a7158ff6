#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace zev::ui {

// The drive list: a drop-down list of the computer's drives ("c: [label]").
class DriveList {
public:
    HWND Create(HWND parent, int id, HFONT font);
    HWND Handle() const { return combo_; }
    // Fills the list again from the system.
    void Refresh();
    // Selects the drive of `path` (its first letter); false when the list has no such drive.
    bool Select(const std::wstring& path);
    // The letter of the selected drive, upper case; empty when none.
    std::wstring SelectedLetter() const;

private:
    HWND combo_ = nullptr;
};

// The folder tree: a drive's folders, read when a branch opens. It can be set to a folder (the
// branches down to it opened) and reports the folder the user selects.
class FolderTree {
public:
    HWND Create(HWND parent, int id, HFONT font);
    HWND Handle() const { return tree_; }

    // Shows the drive of `path` with its folders opened down to the deepest part of `path` that exists,
    // selected. False when the drive cannot be read.
    bool ShowFolder(const std::wstring& path);
    // Reads the selected branch again.
    void Refresh();
    std::wstring SelectedFolder() const;

    // Handles the tree's notifications. Returns true when the user selected a folder (by mouse or
    // keyboard), which is then in `selected`.
    bool OnNotify(const NMHDR& header, std::wstring& selected);

private:
    HTREEITEM AddItem(HTREEITEM parent, const std::wstring& name, const std::wstring& path);
    void LoadChildren(HTREEITEM item);
    std::wstring PathOf(HTREEITEM item) const;

    HWND tree_ = nullptr;
    std::vector<std::wstring> paths_; // item data: index + 1 into this list
    std::vector<bool> loaded_;
};

// True when the drive's root folder can be read ("C" or "C:\...").
bool DriveReadable(const std::wstring& path);

} // namespace zev::ui
