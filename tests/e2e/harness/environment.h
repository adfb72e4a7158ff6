#pragma once

#include <string>

namespace zev::test {

// A Unix path handed over by the test runner, in the form Windows programs under Wine use.
std::wstring WindowsPathOf(const std::wstring& unixOrWindowsPath);

std::wstring EnvironmentValue(const wchar_t* name);

// An environment variable of the test process, and so of the programs it starts, for as long as this
// object lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(const std::wstring& name, const std::wstring& value);
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment();

private:
    std::wstring name_;
};

// Folder of the programs under test (setup.exe, zevbuild.exe, ...).
std::wstring BinFolder();
std::wstring SetupExe();
// Folder of the test components built with version resources.
std::wstring FixtureFolder();
// Folder for screenshots and other files a person may want to look at after a run.
std::wstring ArtifactsFolder();
// The user's temporary folder, where return files land.
std::wstring TempFolder();

} // namespace zev::test
