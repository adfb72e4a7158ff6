#pragma once

#include <string>
#include <string_view>

namespace zev::build {

// The absolute form of a path given on the command line (relative to the current folder).
std::wstring FullPath(const std::wstring& path);

// A whole file; throws BuildError (kExitUnreadable) naming the file and the system's reason.
std::string ReadInputFile(const std::wstring& path);

// Writes the whole file, replacing it; throws BuildError (kExitUnwritable) on failure.
void WriteOutputFile(const std::wstring& path, std::string_view bytes);

// Makes the folder and any missing parents; throws BuildError (kExitUnwritable) on failure.
void MakeFolderPath(const std::wstring& folder);

// The BuildError for a failed system call, with the system's reason.
[[noreturn]] void FailWithSystemError(int code, const std::wstring& what, unsigned long error);

} // namespace zev::build
