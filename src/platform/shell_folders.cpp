/*
 * Wraps the Windows calls that report system and shell folder paths. Each call fills a fixed
 * buffer and gives back the path without a trailing backslash, or empty when the call fails. The
 * buffers are zero-filled strings larger than the path, so the text is cut at its first NUL before
 * the backslash is trimmed.
 */
#include "platform/shell_folders.h"

#include <windows.h>

#include <shlobj.h>

#include "core/text.h"
#include "platform/system_info.h"

namespace zev::platform {

namespace {

// Trims a fixed-size buffer to the text the call wrote; a buffer with no NUL is kept whole.
std::wstring CutAtNul(std::wstring text) {
    const std::size_t nul = text.find(L'\0');
    if (nul != std::wstring::npos)
        text.resize(nul);
    return text;
}

} // namespace

std::wstring SpecialFolderPath(int csidl) {
    return SpecialFolderPathFor(csidl, nullptr);
}

std::wstring SpecialFolderPathFor(int csidl, void* userToken) {
    // In a 64-bit process the shell would report the 64-bit Program Files folders, so those
    // numbers are swapped for their (x86) forms.
    if constexpr (kNative64BitProcess) {
        if (csidl == CSIDL_PROGRAM_FILES)
            csidl = CSIDL_PROGRAM_FILESX86;
        else if (csidl == CSIDL_PROGRAM_FILES_COMMON)
            csidl = CSIDL_PROGRAM_FILES_COMMONX86;
    }
    std::wstring buffer(MAX_PATH + 1, L'\0');
    if (FAILED(SHGetFolderPathW(nullptr, csidl, static_cast<HANDLE>(userToken), SHGFP_TYPE_CURRENT,
                                buffer.data())))
        return {};
    return WithoutTrailingBackslash(CutAtNul(std::move(buffer)));
}

std::wstring SystemTempFolder() {
    std::wstring buffer(MAX_PATH + 1, L'\0');
    // GetTempPathW returns the size it needs when the buffer is too small, so a length past the
    // buffer means nothing usable was written.
    const DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0 || length > buffer.size())
        return {};
    buffer.resize(length);
    return WithoutTrailingBackslash(buffer);
}

std::wstring SystemWindowsFolder() {
    std::wstring buffer(256, L'\0');
    if (GetWindowsDirectoryW(buffer.data(), 256) == 0)
        return {};
    return WithoutTrailingBackslash(CutAtNul(std::move(buffer)));
}

std::wstring SystemSystemFolder() {
    std::wstring buffer(256, L'\0');
    if (GetSystemDirectoryW(buffer.data(), 256) == 0)
        return {};
    return WithoutTrailingBackslash(CutAtNul(std::move(buffer)));
}

std::wstring SystemWow64Folder() {
    std::wstring buffer(MAX_PATH + 1, L'\0');
    // This call fails on 32-bit Windows, which gives the empty string there.
    if (GetSystemWow64DirectoryW(buffer.data(), MAX_PATH) == 0)
        return {};
    return WithoutTrailingBackslash(CutAtNul(std::move(buffer)));
}

} // namespace zev::platform
