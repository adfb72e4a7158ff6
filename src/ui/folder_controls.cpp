/*
 * Builds the two Win32 controls behind the folder dialog: a drop-down list of the computer's
 * drives and a tree of one drive's folders that is filled only as branches open. DriveList reads
 * the drive mask and volume labels, and stores each drive's upper-case letter as item data, so
 * selecting and reading work by letter and never parse the shown text. FolderTree keeps two
 * parallel lists, a path and a loaded flag per item; each tree item's lParam is its index plus one
 * into them. ShowFolder clears and rebuilds the whole tree for one drive, then walks down the
 * given path, and DriveReadable guards it against drives without media.
 */
#include "ui/folder_controls.h"

#include <algorithm>

#include "core/text.h"
#include "platform/file_system.h"
#include "platform/handles.h"

namespace zev::ui {

namespace {

// Takes only the first character as the drive letter and upper-cases it, whatever follows:
// "d:\Apps" and "d" both give "D:\". An empty path gives an empty root, which DriveReadable
// reports as unreadable.
std::wstring RootOf(const std::wstring& path) {
    if (path.empty())
        return {};
    return ToUpper(path.substr(0, 1)) + L":\\";
}

// Lists only the immediate subfolders of `folder`, without "." and "..". They are sorted by
// comparing upper-cased copies, so "apps" and "Apps" sort together. A missing or unreadable folder
// gives an empty list, which LoadChildren turns into a branch with no expand button.
std::vector<std::wstring> SubfolderNames(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    platform::UniqueFind find(FindFirstFileW(JoinPath(folder, L"*").c_str(), &data));
    // A failed search leaves the handle invalid, and the empty list is returned at once.
    if (!find)
        return names;
    do {
        const std::wstring name = data.cFileName;
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == L"." || name == L"..")
            continue;
        // Hidden and system folders are not offered as install places.
        if (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            continue;
        names.push_back(name);
    } while (FindNextFileW(find.get(), &data));
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) { return ToUpper(a) < ToUpper(b); });
    return names;
}

} // namespace

bool DriveReadable(const std::wstring& path) {
    const std::wstring root = RootOf(path);
    if (root.empty())
        return false;
    // The lowered error mode keeps the system from showing its "no disk" box while an empty or
    // removable drive is probed, so the call just fails. The old mode is put back right away
    // because the setting applies to the whole process.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const DWORD attributes = GetFileAttributesW(root.c_str());
    SetErrorMode(oldMode);
    return attributes != INVALID_FILE_ATTRIBUTES;
}

HWND DriveList::Create(HWND parent, int id, HFONT font) {
    // For a CBS_DROPDOWNLIST combo box, the height given at creation (200 here) sets how far the
    // list drops down. Create fills the list at once, so the control is never empty after it is
    // made.
    combo_ = CreateWindowExW(
        0, WC_COMBOBOXW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 10,
        200, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (combo_ && font)
        SendMessageW(combo_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    Refresh();
    return combo_;
}

void DriveList::Refresh() {
    if (!combo_)
        return;
    // The current drive is read before CB_RESETCONTENT wipes the list, and it is selected again
    // afterward by its letter. A refresh therefore keeps the user's drive whenever that drive
    // still exists.
    const std::wstring selected = SelectedLetter();
    SendMessageW(combo_, CB_RESETCONTENT, 0, 0);
    const DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        // Bit i of the mask stands for drive letter 'A' + i. For example, the mask 0x0C (bits 2
        // and 3) lists "c:" and "d:".
        if (!(drives & (1u << i)))
            continue;
        // The shown text uses a lower-case letter, while the item data holds the upper-case letter
        // that Select and SelectedLetter compare.
        const wchar_t letter = static_cast<wchar_t>(L'a' + i);
        std::wstring text = std::wstring(1, letter) + L":";
        const std::wstring root = std::wstring(1, static_cast<wchar_t>(L'A' + i)) + L":\\";
        wchar_t label[MAX_PATH + 1] = {};
        // The error mode is lowered for each drive, so an empty card reader or disc drive simply
        // gets no label instead of an error box. That drive is still listed.
        const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
        if (GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0) &&
            label[0] != L'\0')
            text += std::wstring(L" [") + label + L"]";
        SetErrorMode(oldMode);
        const auto index = SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // CB_ADDSTRING returns a negative value when it fails, so item data is attached only to
        // items that were really added.
        if (index >= 0)
            SendMessageW(combo_, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(L'A' + i));
    }
    if (!selected.empty())
        Select(selected);
}

bool DriveList::Select(const std::wstring& path) {
    if (!combo_ || path.empty())
        return false;
    // Only the first character of `path` is compared, upper-cased, with each item's stored letter:
    // "c:\x" and "C" both select drive C.
    const wchar_t letter = ToUpper(path.substr(0, 1))[0];
    const auto count = SendMessageW(combo_, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        if (SendMessageW(combo_, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == static_cast<LRESULT>(letter)) {
            SendMessageW(combo_, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return true;
        }
    }
    return false;
}

std::wstring DriveList::SelectedLetter() const {
    if (!combo_)
        return {};
    const auto index = SendMessageW(combo_, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL returns CB_ERR, a negative value, when nothing is selected.
    if (index < 0)
        return {};
    const auto letter = SendMessageW(combo_, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    // The letter comes from the item data, not from the text, so it is always upper case even
    // though the list shows lower case.
    return std::wstring(1, static_cast<wchar_t>(letter));
}

HWND FolderTree::Create(HWND parent, int id, HFONT font) {
    tree_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                                TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                            0, 0, 10, 10, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    if (tree_ && font)
        SendMessageW(tree_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return tree_;
}

HTREEITEM FolderTree::AddItem(HTREEITEM parent, const std::wstring& name, const std::wstring& path) {
    // The path and its not-loaded flag are appended first, and the new size becomes the item's
    // lParam, so lParam is the index plus one and 0 never names a path. Both lists only grow until
    // ShowFolder clears them together with the tree.
    paths_.push_back(path);
    loaded_.push_back(false);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText = const_cast<wchar_t*>(name.c_str());
    insert.item.lParam = static_cast<LPARAM>(paths_.size());
    insert.item.cChildren = 1; // until the branch is read
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

std::wstring FolderTree::PathOf(HTREEITEM item) const {
    if (!item)
        return {};
    TVITEMW data{};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    if (!SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data)))
        return {};
    const auto index = static_cast<std::size_t>(data.lParam);
    // A null item, a failed TVM_GETITEM or an out-of-range index all give an empty path.
    return index >= 1 && index <= paths_.size() ? paths_[index - 1] : std::wstring();
}

void FolderTree::LoadChildren(HTREEITEM item) {
    TVITEMW data{};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    if (!SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data)))
        return;
    const auto index = static_cast<std::size_t>(data.lParam);
    if (index < 1 || index > paths_.size() || loaded_[index - 1])
        return;
    // The item is marked as loaded before its folder is read, so each branch is read at most once
    // per ShowFolder and opening it again adds no duplicate children.
    loaded_[index - 1] = true;
    // This is a copy rather than a reference, because AddItem below appends to paths_, which may
    // reallocate and leave a reference into it dangling.
    const std::wstring folder = paths_[index - 1];
    const std::vector<std::wstring> names = SubfolderNames(folder);
    for (const std::wstring& name : names)
        AddItem(item, name, JoinPath(folder, name));
    TVITEMW children{};
    children.mask = TVIF_CHILDREN;
    children.hItem = item;
    // When no subfolders were found, cChildren drops to 0 and the expand button that AddItem gave
    // the branch goes away.
    children.cChildren = names.empty() ? 0 : 1;
    SendMessageW(tree_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&children));
}

bool FolderTree::ShowFolder(const std::wstring& path) {
    if (!tree_)
        return false;
    const std::wstring root = RootOf(path);
    // The drive is checked before anything is cleared, so an unreadable drive leaves the current
    // tree as it was and returns false.
    if (!DriveReadable(root))
        return false;
    SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    paths_.clear();
    loaded_.clear();
    // The root item shows "c:\" but stores only "C:"; SelectedFolder adds the backslash back when
    // the root is selected.
    HTREEITEM item = AddItem(TVI_ROOT, ToLower(root), root.substr(0, 2));
    LoadChildren(item);
    // Down the path as far as it exists.
    const std::wstring rest = path.size() > 3 ? path.substr(3) : L"";
    for (const std::wstring& part : Split(WithoutTrailingBackslash(rest), L'\\')) {
        if (part.empty())
            break;
        HTREEITEM child = reinterpret_cast<HTREEITEM>(
            SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
        HTREEITEM match = nullptr;
        for (; child; child = reinterpret_cast<HTREEITEM>(
                          SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child)))) {
            // Each child's stored path is reduced to its last name and compared with the part,
            // ignoring case. The walk stops at the first part with no matching folder, so the
            // deepest folder that exists ends up selected.
            if (EqualsNoCase(platform::NameOf(PathOf(child)), part)) {
                match = child;
                break;
            }
        }
        if (!match)
            break;
        // LoadChildren has already filled `item`, so if opening the branch triggers a load again,
        // it adds nothing.
        SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
        item = match;
        LoadChildren(item);
    }
    SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    SendMessageW(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    // Redraw was switched off for the rebuild; switching it back on and invalidating the tree
    // paints the finished tree once.
    SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(tree_, nullptr, TRUE);
    return true;
}

void FolderTree::Refresh() {
    // This rebuilds the whole tree at the selected folder, so folders created since the last read
    // appear. When nothing is selected, nothing happens.
    const std::wstring selected = SelectedFolder();
    if (!selected.empty())
        ShowFolder(selected);
}

std::wstring FolderTree::SelectedFolder() const {
    if (!tree_)
        return {};
    // TVGN_CARET gives the selected item or null, and PathOf turns null into an empty string.
    const auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0));
    std::wstring path = PathOf(item);
    // A drive's root reads "C:\".
    if (path.size() == 2)
        path += L"\\";
    return path;
}

// Branches are loaded as they begin to expand, and false is returned so that the tree's own
// expansion still goes ahead. Selections made by code, such as ShowFolder's TVM_SELECTITEM, carry
// neither the mouse nor the keyboard action, so only the user's choices are reported in
// `selected`.
bool FolderTree::OnNotify(const NMHDR& header, std::wstring& selected) {
    if (header.hwndFrom != tree_)
        return false;
    if (header.code == TVN_ITEMEXPANDINGW) {
        const auto& view = reinterpret_cast<const NMTREEVIEWW&>(header);
        if (view.action & TVE_EXPAND)
            LoadChildren(view.itemNew.hItem);
        return false;
    }
    if (header.code == TVN_SELCHANGEDW) {
        const auto& view = reinterpret_cast<const NMTREEVIEWW&>(header);
        if (view.action == TVC_BYMOUSE || view.action == TVC_BYKEYBOARD) {
            selected = SelectedFolder();
            return true;
        }
    }
    return false;
}

} // namespace zev::ui
