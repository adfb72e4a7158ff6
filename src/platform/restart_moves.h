#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zev::platform {

// Asks Windows to move `existing` over `newName` when it next starts, replacing what is there, or to
// delete it then when `newName` is empty. The full paths are handed over, never their short forms. 0 or
// the system's error number.
unsigned long MoveAtRestart(std::wstring_view existing, std::wstring_view newName);

// Takes the moves whose source is one of `sources` off Windows' list of moves at restart; false when
// the list could not be rewritten.
bool CancelMovesAtRestart(const std::vector<std::wstring>& sources);

// The source and destination of each move Windows has been asked to make at its next start, in order
// (an empty destination deletes the source), without the "\??\" prefix.
std::vector<std::pair<std::wstring, std::wstring>> PendingMovesAtRestart();

// True when a program holds the file open without letting others even read it: it can be neither
// copied nor replaced until that program lets go.
bool HeldWithoutSharing(std::wstring_view path);

// The short (8.3) form of an existing path; empty when the system cannot give one.
std::wstring ShortPathOf(std::wstring_view path);

} // namespace zev::platform
