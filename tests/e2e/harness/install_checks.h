#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zev::test {

// The installation log's lines (empty when there is no such file).
std::vector<std::wstring> LogLines(const std::wstring& path);

// The step lines of a log without their timestamps (" - ..."), in order.
std::vector<std::wstring> StepTexts(const std::vector<std::wstring>& lines);

// True when `expected` appear in `lines` in this order (other lines may come between them).
bool InOrder(const std::vector<std::wstring>& lines, const std::vector<std::wstring>& expected);

bool Contains(const std::vector<std::wstring>& lines, const std::wstring& line);

// A file's bytes, or "<missing>" when it cannot be read.
std::string FileBytes(const std::wstring& path);

// The installation log a run keeps in the temporary folder: its name carries the program's name as
// setup cleans it (no blanks, none of the characters a file name cannot carry).
std::wstring LogPath(const std::wstring& programName);

// The lines from `first` to the next `last`, both included; empty when either is missing.
std::vector<std::wstring> LogBlock(const std::vector<std::wstring>& lines, const std::wstring& first,
                                   const std::wstring& last);
// The same for the step texts of the log at `logPath`.
std::vector<std::wstring> StepBlock(const std::wstring& logPath, const std::wstring& first,
                                    const std::wstring& last);

// A text file's lines without their line ends (empty when there is no such file).
std::vector<std::wstring> FileLines(const std::wstring& path);

// The full paths of what a folder holds directly (files and folders), sorted; empty when it is missing.
std::vector<std::wstring> FolderEntries(const std::wstring& folder);

// Removes the Add/Remove entry of `nameAndVersion` ("Name 1.0") in both scopes, so that installing that
// version again is a new install rather than the "already installed" end (12).
void ForgetInstalledVersion(const std::wstring& nameAndVersion);

// The uninstall command registered for `nameAndVersion` ("Name 1.0") in its Add/Remove entry (`value`:
// "QuietUninstallString" or "UninstallString"), split into the quoted program and its arguments; empty
// when there is none.
std::pair<std::wstring, std::wstring> UninstallCommand(const std::wstring& nameAndVersion,
                                                       const wchar_t* value = L"QuietUninstallString");

// The 32-bit and 64-bit system folders of the test machine.
std::wstring SystemFolder32();

} // namespace zev::test
