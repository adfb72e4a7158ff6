#pragma once

#include <optional>
#include <string>

namespace zev::test {

// The reason a silent run left in the temporary folder, without its line end; empty when none.
std::optional<std::wstring> ReturnErrorText();
void DeleteReturnError();

// A file's text read as ANSI; empty when it cannot be read.
std::optional<std::wstring> ReadAnsiFile(const std::wstring& path);

} // namespace zev::test
