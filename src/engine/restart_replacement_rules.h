#pragma once

#include <optional>
#include <string>

namespace zev {

// The temporary copy of the n-th locked file of a run, in the program folder.
std::wstring InUseTempName(int n);

// A line of "ZEVregisf.dat": the locked component, its bitness (64-bit only) and whether it is to be
// registered after the restart.
std::wstring RegistrationListLine(const std::wstring& target, bool is64, bool noRegister);

// The run-once command that registers the listed components after the restart; the program and the
// folder are quoted, as they may hold blanks.
std::wstring RestartRegistrationCommand(const std::wstring& program, const std::wstring& programFolder);

// The text of "WinInit.ini" with one more line in its [Rename] section: `newShort` + "=" +
// `existingShort`, or "NUL=" + `existingShort` for a deletion. `current` is the file's text (none when
// there is no file). Empty when a name the line needs has no short form: a missing destination must
// never turn a replacement into a deletion.
std::optional<std::wstring> WinInitWithRename(const std::optional<std::wstring>& current,
                                              const std::wstring& existingShort, const std::wstring& newShort,
                                              bool deletion);

} // namespace zev
