#pragma once

#include <string>

#include "core/registry_view.h"

namespace zev::platform {

// Calls a component's registration entry point ("DllRegisterServer" or "DllUnregisterServer") in this
// process on a worker thread, waiting at most 10 seconds. True only when it ran and reported success.
bool CallRegistrationEntry(const std::wstring& path, bool unregister);

// Starts a program and waits for its end while window messages keep running. False when it could not
// be started; `exitCode` receives its exit code.
bool RunAndWaitPumping(const std::wstring& program, const std::wstring& arguments, int showCommand,
                       unsigned long* exitCode);

// Runs the system's registration program of `systemFolder` on the component; true when it ended with 0.
bool RunRegistrationProgram(const std::wstring& systemFolder, const std::wstring& path, bool unregister);

enum SharedDllResult : int { kSharedDllFailed = 0, kSharedDllWritten = 1, kSharedDllReachedZero = 2 };

inline constexpr wchar_t kSharedDllsKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// Changes the shared-DLL count of `path` in `view` (mode 0 up, -1 down). Counting up a component that
// was there before without a count counts it for its earlier owner as well.
int UpdateSharedDllCount(const std::wstring& path, RegistryView view, int mode, bool existed);

} // namespace zev::platform
