/*
 * Lists running processes in one of two ways, a process snapshot or the process-status library,
 * and reads each program's path where the access rights allow. It also switches token privileges,
 * finds the parent process and ends processes. EndProcess and WaitForProcessesToEnd work as a
 * pair: the first keeps a handle that can be waited on, and the second waits on all such handles
 * against one shared deadline while window messages keep running.
 */
#include "platform/process_list.h"

#include <tlhelp32.h>

#include "core/text.h"
#include "platform/process.h"

namespace zev::platform {

namespace {

// Longer paths come back empty or cut.
constexpr DWORD kPathChars = 260;

// Found at run time: the process-status library is missing on some systems, and the full image name
// call on systems before Vista.
template <typename Fn> Fn Entry(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

std::wstring ImagePath(HANDLE process) {
    using QueryFn = BOOL(WINAPI*)(HANDLE, DWORD, LPWSTR, PDWORD);
    // Looked up once: the static keeps the pointer, null where the call does not exist, for every
    // later process.
    static const QueryFn query =
        Entry<QueryFn>(GetModuleHandleW(L"kernel32.dll"), "QueryFullProcessImageNameW");
    if (!query)
        return {};
    wchar_t path[kPathChars] = {};
    DWORD size = kPathChars;
    // Flags 0 ask for the drive-letter form. Size goes in as the buffer's capacity and comes back
    // as the characters written.
    return query(process, 0, path, &size) ? std::wstring(path, size) : std::wstring();
}

std::wstring FirstModulePath(unsigned long id) {
    UniqueFile modules(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, id));
    if (!modules)
        return {};
    MODULEENTRY32W module{};
    module.dwSize = sizeof module;
    // A process's first module is its program file.
    return Module32FirstW(modules.get(), &module) ? std::wstring(module.szExePath) : std::wstring();
}

std::wstring FullPath(const PROCESSENTRY32W& entry, bool vistaOrLater) {
    if (!vistaOrLater) {
        const std::wstring path = FirstModulePath(entry.th32ProcessID);
        // A blank module path falls back to the bare name in the snapshot entry.
        return Trim(path).empty() ? std::wstring(entry.szExeFile) : path;
    }
    UniqueHandle process(
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID));
    if (!process)
        process.reset(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    return process ? ImagePath(process.get()) : std::wstring();
}

template <typename Visit> void WalkSnapshot(Visit visit) {
    UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return;
    PROCESSENTRY32W entry{};
    // dwSize must be set before the first call, or the walk yields nothing.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry))
        visit(entry);
}

} // namespace

std::vector<ProcessEntry> ListProcessesBySnapshot(bool fullPath, bool vistaOrLater) {
    std::vector<ProcessEntry> processes;
    WalkSnapshot([&](const PROCESSENTRY32W& entry) {
        if (!fullPath) {
            processes.push_back({entry.szExeFile, entry.th32ProcessID});
            return;
        }
        if (entry.th32ProcessID == 0)
            return;
        std::wstring path = FullPath(entry, vistaOrLater);
        // Paths made only of blanks are dropped.
        if (!Trim(path).empty())
            processes.push_back({std::move(path), entry.th32ProcessID});
    });
    return processes;
}

std::vector<ProcessEntry> ListProcessesByStatusLibrary() {
    using EnumProcessesFn = BOOL(WINAPI*)(DWORD*, DWORD, DWORD*);
    using EnumModulesFn = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, DWORD*);
    using ModuleNameFn = DWORD(WINAPI*)(HANDLE, HMODULE, LPWSTR, DWORD);
    UniqueModule library(LoadLibraryW(L"psapi.dll"));
    const auto enumProcesses = Entry<EnumProcessesFn>(library.get(), "EnumProcesses");
    const auto enumModules = Entry<EnumModulesFn>(library.get(), "EnumProcessModules");
    const auto moduleName = Entry<ModuleNameFn>(library.get(), "GetModuleFileNameExW");
    std::vector<ProcessEntry> processes;
    if (!enumProcesses || !enumModules || !moduleName)
        return processes;
    // The list is complete once the system no longer fills the buffer.
    std::vector<DWORD> ids(4);
    DWORD filled = 0;
    for (;;) {
        const DWORD bytes = static_cast<DWORD>(ids.size() * sizeof(DWORD));
        if (!enumProcesses(ids.data(), bytes, &filled))
            return processes;
        if (filled < bytes)
            break;
        ids.resize(ids.size() * 2);
    }
    ids.resize(filled / sizeof(DWORD));
    for (const DWORD id : ids) {
        UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id));
        if (!process)
            continue;
        HMODULE first = nullptr;
        DWORD needed = 0;
        // One slot is enough: only the first module, the program, is named, and the call succeeds
        // even though more modules exist.
        if (!enumModules(process.get(), &first, sizeof first, &needed))
            continue;
        wchar_t path[kPathChars] = {};
        const DWORD length = moduleName(process.get(), first, path, kPathChars);
        // A failed name read returns 0, so that process is still listed with an empty path.
        processes.push_back({std::wstring(path, length), id});
    }
    return processes;
}

bool SetTokenPrivilege(bool enable, const wchar_t* name) {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw))
        return false;
    UniqueHandle token(raw);
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
    if (!LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid))
        return false;
    // AdjustTokenPrivileges succeeds even when the token lacks the privilege; only
    // ERROR_NOT_ALL_ASSIGNED in the last error tells, so it is read right after.
    return AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr) &&
           GetLastError() != ERROR_NOT_ALL_ASSIGNED;
}

unsigned long CurrentProcessId() {
    return GetCurrentProcessId();
}

unsigned long ParentProcessId() {
    const DWORD self = GetCurrentProcessId();
    unsigned long parent = 0;
    // The whole snapshot is walked; when this process is absent the answer stays 0.
    WalkSnapshot([&](const PROCESSENTRY32W& entry) {
        if (entry.th32ProcessID == self)
            parent = entry.th32ParentProcessID;
    });
    return parent;
}

EndedProcess EndProcess(unsigned long id) {
    EndedProcess ended;
    // SYNCHRONIZE lets WaitForProcessesToEnd wait on the kept handle.
    ended.process.reset(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
    if (!ended.process) {
        ended.error = GetLastError();
        return ended;
    }
    if (!TerminateProcess(ended.process.get(), 0)) {
        ended.error = GetLastError();
        // Without a handle, the wait skips this process and only the error remains.
        ended.process.reset();
    }
    return ended;
}

void WaitForProcessesToEnd(const std::vector<EndedProcess>& processes, unsigned long timeoutMs) {
    // One deadline for all: with 5000 ms and a first process taking 3000, the rest share the
    // remaining 2000.
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (const EndedProcess& ended : processes) {
        HANDLE process = ended.process.get();
        if (!process)
            continue;
        for (;;) {
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline)
                return;
            const DWORD woke = MsgWaitForMultipleObjects(1, &process, FALSE,
                                                         static_cast<DWORD>(deadline - now), QS_ALLINPUT);
            // The end of the process, a timeout or a failure moves on to the next process. After a
            // timeout the deadline check returns at once.
            if (woke != WAIT_OBJECT_0 + 1)
                break;
            PumpWindowMessages();
        }
    }
}

} // namespace zev::platform
