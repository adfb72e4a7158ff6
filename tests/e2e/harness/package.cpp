/*
 * Builds fixture packages for the setup program: TestPackage owns a folder that is emptied and
 * recreated when it is made, tests write the definition, payload files and a copy of setup.exe
 * into it, and Run starts that copy there with WithoutRestart applied to its arguments. RemoveTree
 * and MakeFolders do the folder work, and AnsiLines and TextLines turn line lists into file bytes.
 */
#include "harness/package.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include "core/codepage.h"
#include "core/text.h"
#include "harness/environment.h"
#include "platform/file_system.h"

namespace zev::test {

void RemoveTree(const std::wstring& folder) {
    if (!platform::FolderExists(folder))
        return;
    WIN32_FIND_DATAW data;
    // Paths past 260 characters too: the tests make such folders on purpose.
    HANDLE find = FindFirstFileW(platform::LongPath(JoinPath(folder, L"*")).c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = JoinPath(folder, name);
            // Attributes such as read-only are cleared first, since a read-only file cannot be
            // deleted as it is.
            SetFileAttributesW(platform::LongPath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(platform::LongPath(path).c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    // The folder itself is removed last, once its contents are gone; failures anywhere are
    // ignored.
    RemoveDirectoryW(platform::LongPath(folder).c_str());
}

void MakeFolders(const std::wstring& folder) {
    // Creates every missing parent folder as well; an existing folder or a failure is not
    // reported.
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
}

bool PlaceFixture(const std::wstring& fixture, const std::wstring& target) {
    MakeFolders(platform::FolderOf(target));
    // The fixture is copied from FixtureFolder and overwrites an existing target.
    return CopyFileW(JoinPath(FixtureFolder(), fixture).c_str(), target.c_str(), FALSE) != FALSE;
}

bool AddGatedComponent(const TestPackage& package) {
    return PlaceFixture(L"comp_gate.dll", package.Path(L"gate.dll"));
}

namespace {

std::wstring JoinedLines(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const std::wstring& line : lines)
        text += line + L"\r\n";
    return text;
}

} // namespace

std::string AnsiLines(const std::vector<std::wstring>& lines) {
    return WideToAnsi(JoinedLines(lines));
}

std::string TextLines(const std::vector<std::wstring>& lines) {
    return TextFileBytes(JoinedLines(lines));
}

// For example the name "basic" gives the folder "zev-e2e\basic" under the temporary folder.
TestPackage::TestPackage(const std::wstring& name) : TestPackage(name, JoinPath(TempFolder(), L"zev-e2e")) {}

TestPackage::TestPackage(const std::wstring& name, const std::wstring& baseFolder)
    : folder_(JoinPath(baseFolder, name)) {
    // Removing the folder first keeps files from an earlier run of the same test out of this one.
    RemoveTree(folder_);
    MakeFolders(folder_);
}

std::wstring TestPackage::Path(std::wstring_view relative) const {
    return JoinPath(folder_, relative);
}

void TestPackage::WriteDefinition(const std::vector<std::wstring>& lines, bool withFlagFile) const {
    // The definition is always written ANSI; the flag file is empty, only its presence counts.
    WriteFile(L"ZEVset.dat", AnsiLines(lines));
    if (withFlagFile)
        WriteFile(L"bp-zevsetflag.dat", "");
}

void TestPackage::WriteFile(std::wstring_view relative, std::string_view bytes) const {
    const std::wstring path = Path(relative);
    MakeFolders(platform::FolderOf(path));
    platform::WriteFileBytes(path, bytes);
}

void TestPackage::CopySetup() const {
    // The built setup program overwrites any copy already in the package; a failed copy is not
    // reported.
    CopyFileW(SetupExe().c_str(), SetupPath().c_str(), FALSE);
}

std::wstring WithoutRestart(const std::wstring& arguments) {
    // The search ignores case and matches substrings: "/silent" becomes "/silent /NORESTART",
    // while "/quiet /norestart" and an interactive run are returned as they are.
    const std::wstring upper = ToUpper(arguments);
    const bool unattended = upper.find(L"/PASSIVE") != std::wstring::npos ||
                            upper.find(L"/SILENT") != std::wstring::npos ||
                            upper.find(L"/QUIET") != std::wstring::npos;
    if (!unattended || upper.find(L"/NORESTART") != std::wstring::npos)
        return arguments;
    return arguments + L" /NORESTART";
}

RunResult TestPackage::Run(const std::wstring& arguments, DWORD timeoutMs) const {
    // The package folder is the program's working folder.
    return RunProgram(SetupPath(), WithoutRestart(arguments), folder_, timeoutMs);
}

} // namespace zev::test
