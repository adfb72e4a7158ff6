#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zev::test {

// The reason a silent run left in the temporary folder, without its line end; empty when none.
std::optional<std::wstring> ReturnErrorText();
void DeleteReturnError();

// A text file as our programs write it: ANSI, or UTF-8 after a byte-order mark; empty when it cannot be
// read.
std::optional<std::wstring> ReadAnsiFile(const std::wstring& path);

// The files the system deletes at the next restart (pending deletions, in the form C:\...).
std::vector<std::wstring> PendingDeletions();

// The names of the files directly in a folder.
std::vector<std::wstring> FileNamesIn(const std::wstring& folder);

} // namespace zev::test
