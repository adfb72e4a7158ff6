/*
 * File and folder helpers for the builder. Each failure becomes a BuildError that carries an exit
 * code and the system's message. Paths are made absolute, files are read and written whole, and
 * folders are created one level at a time from the root down.
 */
#include "file_access.h"

#include <windows.h>

#include "build_error.h"
#include "console.h"
#include "core/text.h"
#include "platform/file_system.h"

namespace zev::build {

std::wstring FullPath(const std::wstring& path) {
    // With no buffer, the call returns the size needed including the terminating null. If either
    // call fails, the path is returned as given.
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    // A successful fill returns the length without the null, so a length of needed or more means
    // the result changed between calls; the given path is kept then.
    if (length == 0 || length >= needed)
        return path;
    full.resize(length);
    return full;
}

void FailWithSystemError(int code, const std::wstring& what, unsigned long error) {
    throw BuildError{code, what + L": " + SystemMessage(error)};
}

std::string ReadInputFile(const std::wstring& path) {
    if (platform::FolderExists(path))
        throw BuildError{kExitUnreadable, L"cannot read \"" + path + L"\": it is a folder"};
    // Cleared so that GetLastError below reports nothing left over from an earlier call.
    SetLastError(ERROR_SUCCESS);
    auto bytes = platform::ReadFileBytes(path);
    if (!bytes)
        FailWithSystemError(kExitUnreadable, L"cannot read \"" + path + L"\"", GetLastError());
    return std::move(*bytes);
}

void WriteOutputFile(const std::wstring& path, std::string_view bytes) {
    SetLastError(ERROR_SUCCESS);
    if (!platform::WriteFileBytes(path, bytes))
        FailWithSystemError(kExitUnwritable, L"cannot write \"" + path + L"\"", GetLastError());
}

namespace {

// Where the first folder below the root begins: after "C:\" or after "\\server\share\".
std::size_t RootLength(const std::wstring& path) {
    // Drive form: "C:\A\B" gives 3; a path shorter than three characters gives its own length.
    if (!path.starts_with(L"\\\\"))
        return path.size() >= 3 ? 3 : path.size();
    // UNC form: the share name ends at the second backslash after "\\", so "\\srv\sh\x" gives 8;
    // with no share separator the whole path is root.
    std::size_t at = path.find(L'\\', 2);
    if (at != std::wstring::npos)
        at = path.find(L'\\', at + 1);
    return at == std::wstring::npos ? path.size() : at + 1;
}

} // namespace

void MakeFolderPath(const std::wstring& path) {
    const std::wstring folder = WithoutTrailingBackslash(path);
    if (platform::FolderExists(folder))
        return;
    // Every missing level below the root, from the top down.
    for (std::size_t at = folder.find(L'\\', RootLength(folder)); at != std::wstring::npos;
         at = folder.find(L'\\', at + 1)) {
        const std::wstring level = folder.substr(0, at);
        if (!platform::FolderExists(level) && !platform::CreateFolder(level))
            FailWithSystemError(kExitUnwritable, L"cannot create the folder \"" + level + L"\"",
                                GetLastError());
    }
    // The last level has no backslash after it (the trailing one was removed), so the loop never
    // reaches it.
    if (!platform::CreateFolder(folder))
        FailWithSystemError(kExitUnwritable, L"cannot create the folder \"" + folder + L"\"", GetLastError());
}

} // namespace zev::build
