#pragma once

#include <windows.h>

namespace zev::platform {

// A function of a system library, loaded by its full path in the system folder: never from the
// program's own folder, where a file of that name could have been put beside a downloaded setup
// program. The library stays loaded for the rest of the run. Null when it or the function is missing.
FARPROC SystemFunction(const wchar_t* library, const char* name);

template <typename Function> Function SystemFunction(const wchar_t* library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(SystemFunction(library, name)));
}

} // namespace zev::platform
