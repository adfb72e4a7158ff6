/*
 * Copies a folder tree recursively, listing each folder with FindFirstFileW and FindNextFileW and
 * skipping the paths it is told to leave out. Each listing or copy failure becomes a BuildError
 * through FailWithSystemError.
 */
#include "file_tree.h"

#include <windows.h>

#include "build_error.h"
#include "core/text.h"
#include "file_access.h"
#include "platform/file_system.h"
#include "platform/handles.h"

namespace zev::build {

namespace {

bool IsLeftOut(const std::wstring& path, const std::vector<std::wstring>& leaveOut) {
    for (const std::wstring& skipped : leaveOut) {
        // The comparison ignores case and a trailing backslash on the entry, and is made against
        // full joined paths, so leaveOut entries must be written the same way as source.
        if (EqualsNoCase(WithoutTrailingBackslash(skipped), path))
            return true;
    }
    return false;
}

} // namespace

void CopyFolderTree(const std::wstring& source, const std::wstring& target,
                    const std::vector<std::wstring>& leaveOut) {
    // The target is made before listing, so an empty source still gives an empty target folder.
    MakeFolderPath(target);
    WIN32_FIND_DATAW data;
    const platform::UniqueFind find(
        FindFirstFileW(platform::LongPath(JoinPath(source, L"*")).c_str(), &data));
    if (!find)
        FailWithSystemError(kExitUnreadable, L"cannot list the folder \"" + source + L"\"", GetLastError());
    do {
        const std::wstring name = data.cFileName;
        // These entries name the folder itself and its parent; following them would recurse
        // without end.
        if (name == L"." || name == L"..")
            continue;
        const std::wstring from = JoinPath(source, name);
        const std::wstring to = JoinPath(target, name);
        if (IsLeftOut(from, leaveOut))
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The same leaveOut list applies at every depth.
            CopyFolderTree(from, to, leaveOut);
            continue;
        }
        // FALSE lets an existing file of the same name be replaced.
        if (!CopyFileW(platform::LongPath(from).c_str(), platform::LongPath(to).c_str(), FALSE))
            FailWithSystemError(kExitUnwritable, L"cannot copy \"" + from + L"\" to \"" + to + L"\"",
                                GetLastError());
    } while (FindNextFileW(find.get(), &data));
    // A false return from FindNextFileW with ERROR_NO_MORE_FILES is the normal end; any other
    // error means the listing stopped early.
    if (GetLastError() != ERROR_NO_MORE_FILES)
        FailWithSystemError(kExitUnreadable, L"cannot list the folder \"" + source + L"\"", GetLastError());
}

} // namespace zev::build
