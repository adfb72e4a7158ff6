#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zev {

// "zevpatch.dat" in the program folder: one line per installed patch, its name, "/*\" and its version
// (empty for a patch recorded by name only).
std::wstring PatchRecordLine(std::wstring_view name, std::wstring_view version);

// Whether a line of the file names the patch (the text before "/*\", trimmed, without regard to case);
// lines without the separator name nothing.
bool ListsPatch(const std::vector<std::wstring>& lines, std::wstring_view name);

// The names of a comma-separated setting (SETINSTALLEDPATCH, SETINSTALLEDPATCHIFEXIST), trimmed,
// blanks left out.
std::vector<std::wstring> PatchNames(std::wstring_view commaList);

} // namespace zev
