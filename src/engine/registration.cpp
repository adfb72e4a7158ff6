#include "engine/registration.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "core/text.h"
#include "engine/file_ops.h"
#include "engine/run_and_wait.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/redirection.h"
#include "platform/registry.h"
#include "system/registry_views.h"

namespace zev {

namespace {

using EntryPoint = HRESULT(STDAPICALLTYPE*)();

// What the worker thread shares with the waiting caller; it outlives the wait if the entry point hangs.
struct RegistrationCall {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    HRESULT result = E_FAIL;
};

// A plain directory search: hidden and system files count as absent.
bool VisibleFileExists(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    platform::UniqueFind find(FindFirstFileW(platform::LongPath(path).c_str(), &data));
    return find && !(data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY));
}

bool CallInProcess(const std::wstring& path, const char* entryName) {
    if (!VisibleFileExists(path))
        return false;
    // The library stays loaded while the entry point may still run; it is released with the process.
    HMODULE library = LoadLibraryExW(platform::RedirectedPath(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library)
        return false;
    auto entry = reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(GetProcAddress(library, entryName)));
    if (!entry) {
        FreeLibrary(library);
        return false;
    }
    auto call = std::make_shared<RegistrationCall>();
    std::thread worker([call, entry] {
        const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        const HRESULT result = entry();
        if (SUCCEEDED(com))
            CoUninitialize();
        std::lock_guard lock(call->mutex);
        call->result = result;
        call->done = true;
        call->finished.notify_one();
    });
    std::unique_lock lock(call->mutex);
    if (!call->finished.wait_for(lock, std::chrono::seconds(10), [&] { return call->done; })) {
        // Still running: the thread keeps the library and its shared state; the call counts as failed.
        worker.detach();
        return false;
    }
    lock.unlock();
    worker.join();
    FreeLibrary(library);
    return SUCCEEDED(call->result);
}

bool CallRegistrationProgram(Setup& setup, const std::wstring& path, bool unregister) {
    const std::wstring program = JoinPath(setup.folders.SystemFolder, L"regsvr32.exe");
    if (!platform::FileExists(program))
        return false;
    const std::wstring arguments = std::wstring(unregister ? L"/u /s " : L"/s ") + L"\"" + path + L"\"";
    unsigned long exitCode = 0;
    if (!RunProgramAndWait(setup, platform::RedirectedPath(program), arguments, SW_SHOWNORMAL, &exitCode))
        return false;
    return exitCode == 0;
}

} // namespace

bool RegisterFile(Setup& setup, const std::wstring& path, bool is64) {
    if (is64)
        return CallRegistrationProgram(setup, path, false);
    return CallInProcess(path, "DllRegisterServer");
}

bool UnregisterFile(Setup& setup, const std::wstring& path, bool is64) {
    if (is64)
        return CallRegistrationProgram(setup, path, true);
    return CallInProcess(path, "DllUnregisterServer");
}

int UpdateSharedDllCount(Setup& setup, const std::wstring& path, bool is64, int mode, bool existed) {
    if (mode != 0 && mode != -1)
        return kSharedDllFailed;
    if (is64)
        RegistryView64(setup);
    else
        RegistryView32(setup);
    const RegistryView view = setup.run.CurrentRegistryView;
    const auto value = platform::ReadRegistryValue(HKEY_LOCAL_MACHINE, kSharedDllsKey, path, view);
    long current = -1;
    if (value && value->type == REG_DWORD && value->data.size() >= sizeof(DWORD)) {
        DWORD count;
        std::memcpy(&count, value->data.data(), sizeof count);
        current = static_cast<long>(count);
    }
    long step = 1;
    if (mode == 0 && !value && existed)
        step = 2;
    if (current < 0)
        current = 0;
    long next;
    if (mode == 0) {
        next = current + step;
    } else {
        next = current <= 0 ? 0 : current - step;
        if (next <= 0) {
            if (value)
                platform::DeleteRegistryValue(HKEY_LOCAL_MACHINE, kSharedDllsKey, path, view);
            return kSharedDllReachedZero;
        }
    }
    return platform::WriteRegistryDword(HKEY_LOCAL_MACHINE, kSharedDllsKey, path, view, static_cast<DWORD>(next))
               ? kSharedDllWritten
               : kSharedDllFailed;
}

int CompareFileSizes(const std::wstring& first, const std::wstring& second) {
    const auto a = FileSize(first);
    const auto b = FileSize(second);
    if (!a || !b)
        return -1;
    return *a == *b ? 1 : 0;
}

} // namespace zev
