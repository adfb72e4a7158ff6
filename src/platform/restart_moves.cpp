/*
 * Manages the list of file moves Windows carries out at its next start. MoveAtRestart adds entries
 * through MoveFileExW. The list itself is read straight from the REG_MULTI_SZ value
 * PendingFileRenameOperations under Session Manager, in the 64-bit view, as pairs of source and
 * destination. CancelMovesAtRestart rewrites that value with the matching pairs removed, or
 * deletes it when none remain. The file helpers at the end report whether a file is held open
 * without sharing and what its short path is.
 */
#include "platform/restart_moves.h"

#include <windows.h>

#include "core/text.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/registry.h"

namespace zev::platform {

namespace {

constexpr wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kPendingMoves[] = L"PendingFileRenameOperations";

// The list's strings in order (a REG_MULTI_SZ ends with an empty string, which is not one of them).
std::vector<std::wstring> PendingStrings() {
    std::vector<std::wstring> strings;
    const auto value =
        ReadRegistryValue(HKEY_LOCAL_MACHINE, kSessionManager, kPendingMoves, RegistryView::View64);
    if (!value || value->type != REG_MULTI_SZ)
        return strings;
    const auto* chars = reinterpret_cast<const wchar_t*>(value->data.data());
    // The bytes are taken as whole characters; an odd trailing byte is dropped.
    const std::wstring all(chars, value->data.size() / sizeof(wchar_t));
    std::size_t at = 0;
    while (at < all.size()) {
        // find returns npos for a last string without a terminator, so min caps its end at the
        // data's size.
        const std::size_t end = std::min(all.find(L'\0', at), all.size());
        strings.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    // The list ends with empty strings; a pair never begins with one.
    while (!strings.empty() && strings.back().empty() &&
           (strings.size() % 2 != 0 || strings[strings.size() - 2].empty()))
        strings.pop_back();
    return strings;
}

std::wstring WithoutNtPrefix(std::wstring path) {
    // A leading '!' is dropped along with the prefix handled below.
    if (!path.empty() && path.front() == L'!')
        path.erase(0, 1);
    if (path.starts_with(L"\\??\\"))
        path.erase(0, 4);
    // "UNC\srv\s" becomes "\\srv\s": the three letters are replaced by one backslash next to the
    // existing one.
    if (path.starts_with(L"UNC\\"))
        path.replace(0, 3, L"\\");
    return path;
}

// A path as the list holds it, without the prefix that lifts the length limit.
std::wstring ListedForm(std::wstring_view path) {
    // "\\?\UNC\srv\s" gives "\srv\s" from index 7, and the extra backslash makes it "\\srv\s",
    // matching what WithoutNtPrefix yields.
    std::wstring full = LongPath(path);
    if (full.starts_with(L"\\\\?\\UNC\\"))
        return L"\\" + full.substr(7);
    if (full.starts_with(L"\\\\?\\"))
        full.erase(0, 4);
    return full;
}

} // namespace

unsigned long MoveAtRestart(std::wstring_view existing, std::wstring_view newName) {
    const std::wstring from = LongPath(existing);
    // An empty `newName` becomes a null destination, which asks for deletion. Replacing an
    // existing target is requested only when there is a real destination.
    const std::wstring to = newName.empty() ? std::wstring() : LongPath(newName);
    const DWORD flags = MOVEFILE_DELAY_UNTIL_REBOOT | (newName.empty() ? 0 : MOVEFILE_REPLACE_EXISTING);
    return MoveFileExW(from.c_str(), to.empty() ? nullptr : to.c_str(), flags) ? 0 : GetLastError();
}

std::vector<std::pair<std::wstring, std::wstring>> PendingMovesAtRestart() {
    const std::vector<std::wstring> strings = PendingStrings();
    std::vector<std::pair<std::wstring, std::wstring>> moves;
    // A trailing string without a partner is not reported.
    for (std::size_t i = 0; i + 1 < strings.size(); i += 2)
        moves.emplace_back(WithoutNtPrefix(strings[i]), WithoutNtPrefix(strings[i + 1]));
    return moves;
}

bool CancelMovesAtRestart(const std::vector<std::wstring>& sources) {
    const std::vector<std::wstring> strings = PendingStrings();
    std::vector<std::wstring> kept;
    for (std::size_t i = 0; i + 1 < strings.size(); i += 2) {
        const std::wstring source = WithoutNtPrefix(strings[i]);
        const bool ours = std::any_of(sources.begin(), sources.end(), [&](const std::wstring& path) {
            return EqualsNoCase(source, ListedForm(path));
        });
        if (ours)
            continue;
        // Kept pairs are written back in their raw form, with their prefixes intact.
        kept.push_back(strings[i]);
        kept.push_back(strings[i + 1]);
    }
    // When nothing matched, the value is left untouched and the call succeeds without writing.
    if (kept.size() == strings.size())
        return true;
    // When every pair matched, the value is removed instead of storing an empty list.
    if (kept.empty())
        return DeleteRegistryValue(HKEY_LOCAL_MACHINE, kSessionManager, kPendingMoves, RegistryView::View64);
    std::wstring all;
    for (const std::wstring& s : kept)
        all += s + L'\0';
    // Each string already carries its own NUL; the extra one ends the multi-string.
    all += L'\0';
    RegistryValue value;
    value.type = REG_MULTI_SZ;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(all.data());
    value.data.assign(bytes, bytes + all.size() * sizeof(wchar_t));
    return WriteRegistryValue(HKEY_LOCAL_MACHINE, kSessionManager, kPendingMoves, RegistryView::View64,
                              value);
}

bool HeldWithoutSharing(std::wstring_view path) {
    // Asking for every share mode requests nothing exclusive, so a sharing violation can only come
    // from another holder that shares less.
    UniqueFile file(CreateFileW(LongPath(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Any other failure, such as a missing file or denied access, gives false.
    return !file && GetLastError() == ERROR_SHARING_VIOLATION;
}

std::wstring ShortPathOf(std::wstring_view path) {
    const std::wstring full(path);
    // Called with no buffer, the function returns the size needed, terminator included.
    const DWORD size = GetShortPathNameW(full.c_str(), nullptr, 0);
    if (size == 0)
        return {};
    std::wstring shortPath(size, L'\0');
    const DWORD length = GetShortPathNameW(full.c_str(), shortPath.data(), size);
    // A length at or above `size` means the answer no longer fits, for example because the path
    // changed between the calls; this is treated as no short form.
    if (length == 0 || length >= size)
        return {};
    shortPath.resize(length);
    return shortPath;
}

} // namespace zev::platform
