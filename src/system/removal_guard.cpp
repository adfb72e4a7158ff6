/*
 * Decides whether a removal line would reach a shared folder. ResolvedRemovalPath normalizes a
 * full drive or UNC path and returns empty for relative paths, device paths and paths that climb
 * too far. RemovalRefused resolves the line, splits off a wildcard name, and asks IsShared about
 * the path or its folder. IsShared compares without regard to case after resolving each shared
 * folder the same way.
 */
#include "system/removal_guard.h"

#include "core/text.h"

namespace zev {

namespace {

bool IsDriveRoot(std::wstring_view path) {
    // Resolved paths drop the trailing backslash, so "C:\" arrives here as "C:".
    return path.size() == 2 && path[1] == L':';
}

// "\\server\share" with nothing below it.
bool IsShareRoot(std::wstring_view path) {
    if (!path.starts_with(L"\\\\"))
        return false;
    const std::size_t server = path.find(L'\\', 2);
    // "\\srv" and "\\srv\share" count; "\\srv\share\app" does not.
    return server == std::wstring_view::npos || path.find(L'\\', server + 1) == std::wstring_view::npos;
}

bool IsShared(const std::wstring& path, const std::vector<std::wstring>& sharedFolders) {
    // An empty path counts as shared, so it is refused.
    if (path.empty() || IsDriveRoot(path) || IsShareRoot(path))
        return true;
    for (const std::wstring& folder : sharedFolders) {
        const std::wstring shared = ResolvedRemovalPath(folder);
        if (!shared.empty() && EqualsNoCase(shared, path))
            return true;
    }
    return false;
}

} // namespace

std::wstring ResolvedRemovalPath(std::wstring_view path) {
    const std::wstring text = Trim(path);
    std::wstring root;
    std::wstring_view rest;
    if (text.size() >= 2 && text[1] == L':' &&
        ((text[0] >= L'A' && text[0] <= L'Z') || (text[0] >= L'a' && text[0] <= L'z'))) {
        if (text.size() > 2 && text[2] != L'\\')
            return L""; // "C:name" is relative to that drive's current folder
        root = text.substr(0, 2);
        rest = std::wstring_view(text).substr(2);
    } else if (text.starts_with(L"\\\\") && !text.starts_with(L"\\\\?\\") && !text.starts_with(L"\\\\.\\")) {
        // Root "\" plus a rest that begins "\server" rebuilds "\\server...". For example,
        // "\\srv\share\..\x" resolves to "\\srv\x".
        root = L"\\";
        rest = std::wstring_view(text).substr(1);
    } else {
        return L"";
    }
    std::vector<std::wstring> parts;
    for (const std::wstring& part : Split(rest, L'\\')) {
        if (part.empty() || part == L".")
            continue;
        if (part == L"..") {
            // Climbing above the root, as in "C:\..", gives empty, and the caller refuses empty.
            if (parts.empty())
                return L"";
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::wstring resolved = root;
    for (const std::wstring& part : parts)
        resolved += L"\\" + part;
    return resolved;
}

bool RemovalRefused(std::wstring_view line, const std::vector<std::wstring>& sharedFolders) {
    const std::wstring path = ResolvedRemovalPath(line);
    if (path.empty())
        return true;
    const std::size_t slash = path.rfind(L'\\');
    const std::wstring name = slash == std::wstring::npos ? L"" : path.substr(slash + 1);
    if (name.find_first_of(L"*?") != std::wstring::npos) {
        // For "C:\*" the folder resolves to "C:", a drive root, so the line is refused.
        const std::wstring folder = ResolvedRemovalPath(path.substr(0, slash));
        // A wildcard in a folder part cannot be told from a shared folder: refused.
        if (folder.empty() || folder.find_first_of(L"*?") != std::wstring::npos)
            return true;
        // If C:\Windows is shared, "C:\Windows\*.log" is refused; "C:\Windows\app*.dll" is not,
        // because its name begins with a letter.
        return IsShared(folder, sharedFolders) && (name.front() == L'*' || name.front() == L'?');
    }
    return IsShared(path, sharedFolders);
}

} // namespace zev
