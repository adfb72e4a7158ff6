#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace zev::test {

// Asks `condition` again and again until it holds or `timeoutMs` has passed; true when it held. For
// what another program does in its own time: never wait a fixed time instead.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs);

// A file or folder another program removes (an uninstaller deletes itself after it ended).
bool WaitUntilGone(const std::wstring& path, DWORD timeoutMs = 30000);

// A file another program writes.
bool WaitForFile(const std::wstring& path, DWORD timeoutMs = 15000);

} // namespace zev::test
