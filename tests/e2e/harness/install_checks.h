#pragma once

#include <string>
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

// The installation log a run keeps in the temporary folder (the package's folder there): its name
// carries the program's name without blanks.
std::wstring LogPath(const std::wstring& programName);

// The full paths of what a folder holds directly (files and folders), sorted; empty when it is missing.
std::vector<std::wstring> FolderEntries(const std::wstring& folder);

// The 32-bit and 64-bit system folders of the test machine.
std::wstring SystemFolder32();

} // namespace zev::test
