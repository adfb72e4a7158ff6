#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "harness/process_runner.h"

namespace zev::test {

// A fixture package in a folder of its own under the temporary folder: the setup program, its
// definition and payload files. The folder is emptied when the package is made.
class TestPackage {
public:
    explicit TestPackage(const std::wstring& name);
    // A package in a folder of its own below `baseFolder` instead of the temporary folder.
    TestPackage(const std::wstring& name, const std::wstring& baseFolder);

    const std::wstring& Folder() const { return folder_; }
    std::wstring Path(std::wstring_view relative) const;

    // The definition as "ZEVset.dat" (CRLF lines, ANSI), with the flag file that lets a program without
    // a built-in definition use it.
    void WriteDefinition(const std::vector<std::wstring>& lines, bool withFlagFile = true) const;
    void WriteFile(std::wstring_view relative, std::string_view bytes) const;
    void CopySetup() const;

    // Runs the package's setup.exe in its folder; a passive or silent run never restarts the computer
    // (see WithoutRestart).
    RunResult Run(const std::wstring& arguments, DWORD timeoutMs = 60000) const;
    std::wstring SetupPath() const { return Path(L"setup.exe"); }

private:
    std::wstring folder_;
};

// A restart under Wine ends every program of the prefix, the tests included: passive and silent runs
// get "/NORESTART" (and end with 3010 when they need a restart). Interactive runs must decline the
// restart in their dialog.
std::wstring WithoutRestart(const std::wstring& arguments);

// Lines joined with CR LF after each, in the ANSI code page.
std::string AnsiLines(const std::vector<std::wstring>& lines);
// The same as our programs write text files: ANSI when every character fits, else UTF-8 with a
// byte-order mark.
std::string TextLines(const std::vector<std::wstring>& lines);

// Copies a test component from the fixture folder (comp_1_0.dll, ...) to `target`, making its folder;
// false when it could not.
bool PlaceFixture(const std::wstring& fixture, const std::wstring& target);

// Puts the gated component (see RegistrationGate) into the package as "gate.dll"; the definition
// installs it with REGISTRATIONMODE:2 to have it registered.
bool AddGatedComponent(const TestPackage& package);

// Deletes a folder with everything in it; missing folders are fine.
void RemoveTree(const std::wstring& folder);
void MakeFolders(const std::wstring& folder);

} // namespace zev::test
