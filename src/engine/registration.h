#pragma once

#include <string>

#include "platform/components.h"
#include "run/setup.h"

namespace zev {

// Self-registration of a component: in this process for a component of the process's own kind (on a
// worker thread, at most 10 seconds), through the system's registration program for a 64-bit one.
// True only when the entry point ran and reported success.
bool RegisterFile(Setup& setup, const std::wstring& path, bool is64);
bool UnregisterFile(Setup& setup, const std::wstring& path, bool is64);

using platform::kSharedDllFailed;
using platform::kSharedDllReachedZero;
using platform::kSharedDllWritten;

// Changes the shared-DLL count of `path` (mode 0 up, -1 down) in the view of the component's bitness.
// `existed`: the file was on the computer before this install put it there.
int UpdateSharedDllCount(Setup& setup, const std::wstring& path, bool is64, int mode, bool existed);

inline int AddSharedDllReference(Setup& setup, const std::wstring& path, bool is64, bool existed) {
    return UpdateSharedDllCount(setup, path, is64, 0, existed);
}

// 1 same size, 0 different sizes, -1 a size could not be read.
int CompareFileSizes(const std::wstring& first, const std::wstring& second);

} // namespace zev
