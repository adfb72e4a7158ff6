#pragma once

#include <windows.h>

#include <string>

namespace zev::test {

// The package builder beside the setup program under test.
std::wstring ZevbuildExe();

struct CapturedRun {
    bool finished = false;
    DWORD exitCode = 0;
    std::wstring output; // standard output and error output together, read as ANSI
};

// Runs a console program with its standard output and error output going to a file, to its end (or
// the time-out, after which it is killed).
CapturedRun RunCaptured(const std::wstring& program, const std::wstring& arguments,
                        const std::wstring& folder, DWORD timeoutMs = 60000);

// Runs zevbuild.exe with these arguments in `folder`.
CapturedRun RunZevbuild(const std::wstring& arguments, const std::wstring& folder);

// The package builder's registry key (HKLM\SOFTWARE\ZEV Setup, 32-bit view): present for as long as
// this object lives; a key left over by an earlier run is removed first and at the end.
class BuilderKey {
public:
    BuilderKey();
    BuilderKey(const BuilderKey&) = delete;
    BuilderKey& operator=(const BuilderKey&) = delete;
    ~BuilderKey();
    bool Created() const { return created_; }

private:
    bool created_ = false;
};

// Removes the builder's registry key when a test has left it behind.
void RemoveBuilderKey();

} // namespace zev::test
