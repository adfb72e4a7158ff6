/*
 * Finds the folders the end-to-end tests work with (programs under test, fixtures, artifacts,
 * temp), preferring paths handed over in environment variables and falling back to folders beside
 * the test program. Paths from the runner may be Unix paths, so each is turned into the form
 * Windows programs under Wine see before use. It also reads environment values, and sets one for
 * the lifetime of an object.
 */
#include "harness/environment.h"

#include <windows.h>

#include <shlobj.h>

#include "core/text.h"
#include "platform/file_system.h"
#include "platform/shell_folders.h"

namespace zev::test {

// Only a path starting with "/" is changed: it gets the Z: drive in front and its slashes turned
// into backslashes, so "/tmp/bin" becomes "Z:\tmp\bin"; an empty or already Windows path passes
// through as it is.
std::wstring WindowsPathOf(const std::wstring& path) {
    if (path.empty() || path.front() != L'/')
        return path;
    std::wstring windows = L"Z:" + path;
    for (wchar_t& c : windows) {
        if (c == L'/')
            c = L'\\';
    }
    return windows;
}

// The first call returns the size needed including the terminating NUL, the second the length
// without it, so the resize drops that NUL; an unset variable gives 0 and an empty string.
std::wstring EnvironmentValue(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    value.resize(length);
    return value;
}

ScopedEnvironment::ScopedEnvironment(const std::wstring& name, const std::wstring& value) : name_(name) {
    SetEnvironmentVariableW(name_.c_str(), value.c_str());
}

// The variable is removed rather than set back, so a value it had before this object was made is
// gone once the object ends.
ScopedEnvironment::~ScopedEnvironment() {
    SetEnvironmentVariableW(name_.c_str(), nullptr);
}

std::wstring BinFolder() {
    const std::wstring configured = EnvironmentValue(L"ZEV_BIN_DIR");
    if (!configured.empty())
        return WithoutTrailingBackslash(WindowsPathOf(configured));
    // Beside the test program's folder: build/<preset>/tests -> build/<preset>/bin.
    return JoinPath(platform::FolderOf(platform::ProgramFolder()), L"bin");
}

std::wstring SetupExe() {
    return JoinPath(BinFolder(), L"setup.exe");
}

std::wstring FixtureFolder() {
    const std::wstring configured = EnvironmentValue(L"ZEV_FIXTURE_DIR");
    if (!configured.empty())
        return WithoutTrailingBackslash(WindowsPathOf(configured));
    return JoinPath(platform::ProgramFolder(), L"fixtures");
}

std::wstring ArtifactsFolder() {
    std::wstring folder = WindowsPathOf(EnvironmentValue(L"ZEV_ARTIFACTS"));
    if (folder.empty())
        folder = JoinPath(platform::FolderOf(platform::ProgramFolder()), L"artifacts");
    // Creates the folder and any missing parents on every call, so callers can write into the
    // result straight away.
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    return WithoutTrailingBackslash(folder);
}

std::wstring TempFolder() {
    return platform::SystemTempFolder();
}

} // namespace zev::test
