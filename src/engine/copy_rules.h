#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

// Whether a DLL/OCX outside the system folder is registered, by REGISTRATIONMODE and where it goes.
bool ShouldRegisterComponent(int registrationMode, int entryRegistrationMode, bool inProgramFolder);
// Whether a system file is registered.
bool ShouldRegisterSystemFile(int registrationMode, int entryRegistrationMode);

// The entry numbers (1-based) at which the file phase advances the progress display: every entry when
// there are fewer than 11, else every (count / 11)-th starting with 1, at most 11.
std::vector<int> ProgressMarks(int entryCount);

// The name-matching rule of the file search: "*.*" matches everything; otherwise the lower-cased name
// must contain the pattern's extension text, and the prefix text (when any) before it.
bool MatchesSearchPattern(std::wstring_view name, std::wstring_view pattern);

// The system's wildcard rules (* any run, ? one character), without regard to case.
bool MatchesWildcard(std::wstring_view name, std::wstring_view pattern);

// The name under which a backup is kept: the file's name, or that name followed by the smallest
// number that is free.
std::wstring BackupName(const std::wstring& name, const std::function<bool(const std::wstring&)>& taken);

// A path lies in the program folder when its upper-cased text contains the upper-cased folder.
bool InProgramFolder(std::wstring_view path, std::wstring_view programFolder);

// True for a path naming a .DLL or .OCX file (anywhere in the text, as the engine tests it).
bool IsComponentPath(std::wstring_view path);

} // namespace zev
