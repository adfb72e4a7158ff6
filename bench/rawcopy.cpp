// The floor any installer stands on, and the benchmark's clean-up tool.
//
//   rawcopy.exe copy SOURCE TARGET   creates TARGET's folders and copies SOURCE's tree into it with CopyFileW
//   rawcopy.exe delete FOLDER        deletes FOLDER's tree file by file (DeleteFileW, RemoveDirectoryW)
//   rawcopy.exe clean FOLDER... [/KEY HKLM-SUBKEY]... [/KEYS HKLM-SUBKEY PREFIX]...
//                                    deletes each FOLDER if present, each HKLM key, and each subkey of a key
//                                    whose name starts with PREFIX, in both registry views
//
// Exit code 0 on success, 1 when a file or folder could not be copied or deleted, 2 for a usage error.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Owns one FindFirstFileW search handle and closes it with FindClose when the scope ends, on every
// return path of the tree walks. Copying is deleted so that two owners never close the same
// handle, and INVALID_HANDLE_VALUE, the failure result of FindFirstFileW, is never closed.
class UniqueFind {
public:
    explicit UniqueFind(HANDLE handle) : handle_(handle) {}
    UniqueFind(const UniqueFind&) = delete;
    UniqueFind& operator=(const UniqueFind&) = delete;
    ~UniqueFind() {
        if (handle_ != INVALID_HANDLE_VALUE)
            FindClose(handle_);
    }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// True only for the "." and ".." entries that folder listings return; recursing into them would
// walk the same folder or its parent again.
bool IsDots(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

// Creates every missing level of `folder`.
bool CreateFolders(const std::wstring& folder) {
    // Success, or a folder that already exists, ends the recursion at the deepest level that can
    // be made.
    if (CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
        return true;
    const std::size_t slash = folder.find_last_of(L'\\');
    // Stops before the drive root. For "C:\a\b" with "C:\a" missing, the first create fails, the
    // call recurses on "C:\a" and then creates "C:\a\b". For "C:\a" the last backslash is at index
    // 2, so the call fails instead of climbing to "C:".
    if (slash == std::wstring::npos || slash < 3)
        return false;
    return CreateFolders(folder.substr(0, slash)) && CreateDirectoryW(folder.c_str(), nullptr);
}

bool CopyTree(const std::wstring& source, const std::wstring& target) {
    // The target is made before the source is listed, so an empty source folder still yields an
    // empty target folder.
    if (!CreateFolders(target)) {
        std::fwprintf(stderr, L"rawcopy: cannot create %ls (%lu)\n", target.c_str(), GetLastError());
        return false;
    }
    WIN32_FIND_DATAW data;
    UniqueFind find(FindFirstFileW((source + L"\\*").c_str(), &data));
    if (!find.valid())
        return true;
    bool ok = true;
    do {
        if (IsDots(data.cFileName))
            continue;
        const std::wstring from = source + L"\\" + data.cFileName;
        const std::wstring to = target + L"\\" + data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The recursive call comes before "&& ok" so that an earlier failure never
            // short-circuits the copying of later subtrees; every entry is tried, and ok only
            // records whether all of them succeeded.
            ok = CopyTree(from, to) && ok;
        } else if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) {
            std::fwprintf(stderr, L"rawcopy: cannot copy %ls (%lu)\n", from.c_str(), GetLastError());
            ok = false;
        }
    } while (FindNextFileW(find.get(), &data));
    return ok;
}

bool DeleteTree(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    UniqueFind find(FindFirstFileW((folder + L"\\*").c_str(), &data));
    // A folder that cannot be listed counts as deleted only when it does not exist, so deleting a
    // tree that is already gone succeeds.
    if (!find.valid())
        return GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES;
    bool ok = true;
    do {
        if (IsDots(data.cFileName))
            continue;
        const std::wstring path = folder + L"\\" + data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ok = DeleteTree(path) && ok;
        } else {
            // DeleteFileW fails on read-only files, so the attribute is cleared first.
            if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileW(path.c_str())) {
                std::fwprintf(stderr, L"rawcopy: cannot delete %ls (%lu)\n", path.c_str(), GetLastError());
                ok = false;
            }
        }
    } while (FindNextFileW(find.get(), &data));
    // RemoveDirectoryW removes only an empty folder, so a child that could not be deleted makes
    // this step fail as well.
    if (!RemoveDirectoryW(folder.c_str())) {
        std::fwprintf(stderr, L"rawcopy: cannot remove %ls (%lu)\n", folder.c_str(), GetLastError());
        ok = false;
    }
    return ok;
}

// A key that is missing in this view is skipped silently, and no outcome reaches the caller.
// RegDeleteTreeW with a null subkey removes the key's subkeys and values but keeps the key itself,
// which RegDeleteKeyExW then removes through the same view.
void DeleteKey(const std::wstring& key, REGSAM view) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS | view, &handle) != ERROR_SUCCESS)
        return;
    RegDeleteTreeW(handle, nullptr);
    RegCloseKey(handle);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), view, 0);
}

void DeleteKeysStartingWith(const std::wstring& parent, const std::wstring& prefix, REGSAM view) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, parent.c_str(), 0, KEY_READ | view, &handle) != ERROR_SUCCESS)
        return;
    // Matching names are collected first and deleted only after the handle is closed, because
    // deleting while enumerating by index would shift the indexes and skip keys.
    std::vector<std::wstring> names;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        // Reset on each pass because RegEnumKeyExW overwrites it with the name's length.
        DWORD length = 256;
        if (RegEnumKeyExW(handle, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // The prefix match ignores case, and an empty prefix matches every subkey.
        if (_wcsnicmp(name, prefix.c_str(), prefix.size()) == 0)
            names.emplace_back(name);
    }
    RegCloseKey(handle);
    for (const std::wstring& found : names)
        DeleteKey(parent + L"\\" + found, view);
}

bool Clean(const std::vector<std::wstring>& arguments) {
    bool ok = true;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Arguments are read from left to right. "/KEY" takes the next argument and "/KEYS" the
        // next two; a flag without enough values after it is treated as a path instead.
        if (_wcsicmp(arguments[i].c_str(), L"/KEY") == 0 && i + 1 < arguments.size()) {
            const std::wstring& key = arguments[++i];
            // Both registry views are cleared, so a key under the redirected 32-bit view is
            // removed along with the native one.
            for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY})
                DeleteKey(key, view);
        } else if (_wcsicmp(arguments[i].c_str(), L"/KEYS") == 0 && i + 2 < arguments.size()) {
            const std::wstring& parent = arguments[i + 1];
            const std::wstring& prefix = arguments[i + 2];
            i += 2;
            for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY})
                DeleteKeysStartingWith(parent, prefix, view);
        } else if (GetFileAttributesW(arguments[i].c_str()) != INVALID_FILE_ATTRIBUTES) {
            // Paths that do not exist are skipped without an error. Only folder deletions affect
            // the result, never registry deletions.
            ok = DeleteTree(arguments[i]) && ok;
        }
    }
    return ok;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // Modes are matched case-sensitively, and copy and delete need exactly their operands. "clean"
    // with nothing after it succeeds and does nothing.
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"copy" && argc == 4)
        return CopyTree(argv[2], argv[3]) ? 0 : 1;
    if (mode == L"delete" && argc == 3)
        return DeleteTree(argv[2]) ? 0 : 1;
    if (mode == L"clean")
        return Clean(std::vector<std::wstring>(argv + 2, argv + argc)) ? 0 : 1;
    std::fwprintf(stderr,
                  L"usage: rawcopy.exe copy SOURCE TARGET | delete FOLDER | clean FOLDER... [/KEY SUBKEY]... "
                  L"[/KEYS SUBKEY PREFIX]...\n");
    return 2;
}
