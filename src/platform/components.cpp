/*
 * Registers and unregisters COM components and keeps their shared-DLL counts. One path runs a
 * component's entry point in this process on a worker thread under a ten-second wait. Another runs
 * the system's regsvr32 through RunAndWaitPumping. UpdateSharedDllCount moves a component's count
 * in the SharedDLLs key up or down, deleting it on reaching zero.
 */
#include "platform/components.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "core/number.h"
#include "core/text.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "platform/redirection.h"
#include "platform/registry.h"

namespace zev::platform {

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
    UniqueFind find(FindFirstFileW(LongPath(path).c_str(), &data));
    // Directories are rejected too, and a path that matches nothing fails before any library is
    // loaded.
    return find && !(data.dwFileAttributes &
                     (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY));
}

} // namespace

bool CallRegistrationEntry(const std::wstring& path, bool unregister) {
    if (!VisibleFileExists(path))
        return false;
    // With an altered search path, the component's own folder is searched for the libraries it
    // depends on.
    HMODULE library = LoadLibraryExW(RedirectedPath(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library)
        return false;
    const char* name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto entry = reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    if (!entry) {
        FreeLibrary(library);
        return false;
    }
    auto call = std::make_shared<RegistrationCall>();
    std::thread worker([call, entry] {
        // COM is set up as a single-threaded apartment on this thread only, and torn down only
        // when that set-up succeeded.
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
    // The predicate keeps spurious wakeups waiting. On timeout the library is deliberately not
    // freed, because the detached thread may still be running its code.
    if (!call->finished.wait_for(lock, std::chrono::seconds(10), [&] { return call->done; })) {
        // Still running: the thread keeps the library and its shared state; the call counts as failed.
        worker.detach();
        return false;
    }
    // `done` is already set, so the join only waits for the thread to exit.
    lock.unlock();
    worker.join();
    FreeLibrary(library);
    return SUCCEEDED(call->result);
}

bool RunAndWaitPumping(const std::wstring& program, const std::wstring& arguments, int showCommand,
                       unsigned long* exitCode) {
    std::wstring commandLine = QuotedPath(program);
    if (!arguments.empty())
        commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, hence the mutable buffer. The program is
    // quoted as the first argument so that a path with spaces stays one word.
    if (!CreateProcessW(RedirectedPath(program).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &info))
        return false;
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    return WaitForProcessPumping(process.get(), exitCode);
}

bool RunRegistrationProgram(const std::wstring& systemFolder, const std::wstring& path, bool unregister) {
    const std::wstring program = JoinPath(systemFolder, L"regsvr32.exe");
    if (!FileExists(program))
        return false;
    // "/s" keeps regsvr32 silent and "/u" unregisters. A start failure or any nonzero exit code
    // counts as failure.
    const std::wstring arguments = std::wstring(unregister ? L"/u /s " : L"/s ") + QuotedPath(path);
    unsigned long exitCode = 0;
    return RunAndWaitPumping(program, arguments, SW_SHOWNORMAL, &exitCode) && exitCode == 0;
}

int UpdateSharedDllCount(const std::wstring& path, RegistryView view, int mode, bool existed) {
    if (mode != 0 && mode != -1)
        return kSharedDllFailed;
    const auto value = ReadRegistryValue(HKEY_LOCAL_MACHINE, kSharedDllsKey, path, view);
    long current = 0;
    // A DWORD value needs at least four bytes. Any other type, or no value, counts as zero.
    if (value && value->type == REG_DWORD && value->data.size() >= sizeof(DWORD)) {
        DWORD count;
        std::memcpy(&count, value->data.data(), sizeof count);
        current = static_cast<long>(count);
    } else if (value && (value->type == REG_SZ || value->type == REG_EXPAND_SZ)) {
        // Some programs keep the count as text; other text counts as no count.
        current = static_cast<long>(ParseDecimal(RegistryText(*value)).value_or(0));
    }
    long next;
    if (mode == 0) {
        // With no value but an existing file, the count rises by 2, one for the earlier owner and
        // one for this install; an existing count of 3 becomes 4.
        next = current + (!value && existed ? 2 : 1);
    } else {
        // The count never goes below zero. A count of 1 or less reaches zero, deletes any value
        // and returns kSharedDllReachedZero without writing; a count of 5 is written as 4.
        next = current <= 0 ? 0 : current - 1;
        if (next <= 0) {
            if (value)
                DeleteRegistryValue(HKEY_LOCAL_MACHINE, kSharedDllsKey, path, view);
            return kSharedDllReachedZero;
        }
    }
    return WriteRegistryDword(HKEY_LOCAL_MACHINE, kSharedDllsKey, path, view, static_cast<DWORD>(next))
               ? kSharedDllWritten
               : kSharedDllFailed;
}

} // namespace zev::platform
