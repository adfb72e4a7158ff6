#pragma once

#include <string>

namespace zev::platform {

// The shell's path of a special folder (a CSIDL number), without trailing backslash; empty when the
// system has none. The test build (a 64-bit process) answers as the 32-bit program does: Program Files
// and the common files folder are their (x86) forms.
std::wstring SpecialFolderPath(int csidl);
// The same for the user of a token (a handle from user_token.h); the process's user for none.
std::wstring SpecialFolderPathFor(int csidl, void* userToken);

std::wstring SystemTempFolder();
std::wstring SystemWindowsFolder();
std::wstring SystemSystemFolder();
// The 32-bit system folder on 64-bit Windows; empty elsewhere.
std::wstring SystemWow64Folder();

} // namespace zev::platform
