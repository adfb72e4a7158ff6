// Benchmark launcher: starts one program, waits for it and reports what the shell cannot see through the
// Wine launcher: the full exit code, the elapsed time and the memory figures of the process.
//
//   launch.exe RESULT-FILE "COMMAND LINE" [PATH...]
//   launch.exe /HOLD      keeps a hidden window open until the Wine session ends, so that Wine's desktop
//                         process is started once and not again for every program under test
//
// The command line is used as given (quotes included). Each PATH given after it is waited for, after the
// process ended, until it no longer exists (at most 60 s): an uninstaller whose file and folder are removed
// by a copy of itself after it exits has only finished once they are gone. RESULT-FILE gets key=value lines:
//   exit         the process's exit code (GetExitCodeProcess, all 32 bits)
//   ms           milliseconds from CreateProcessW to the end of the process, or, with PATHs, until the
//                last of them was gone (or the deadline passed)
//   process_ms   milliseconds from CreateProcessW to the end of the process alone
//   gone         with PATHs: 1 when all were gone before the deadline, 0 when not
//   cpu_ms       user and kernel time of the process (GetProcessTimes), milliseconds
//   peak_ws      peak working set, bytes (PROCESS_MEMORY_COUNTERS_EX after the process ended)
//   peak_private peak private bytes (PeakPagefileUsage), bytes
//   private      private bytes (PrivateUsage) when last read, bytes
//   sampled_*    the largest values seen while polling during the run (used when the ended process
//                reports nothing, as Wine may do)
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

class UniqueHandle {
public:
    explicit UniqueHandle(HANDLE handle = nullptr) : handle_(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() {
        if (handle_ && handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

struct Memory {
    SIZE_T peakWorkingSet = 0;
    SIZE_T peakPrivate = 0;
    SIZE_T privateUsage = 0;
    bool read = false;
};

Memory ReadMemory(HANDLE process) {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    Memory memory;
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof(counters))) {
        memory.peakWorkingSet = counters.PeakWorkingSetSize;
        memory.peakPrivate = counters.PeakPagefileUsage;
        memory.privateUsage = counters.PrivateUsage;
        memory.read = true;
    }
    return memory;
}

} // namespace

int Hold() {
    HWND window = CreateWindowExW(0, L"STATIC", L"benchmark holder", 0, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    DestroyWindow(window);
    return 0;
}

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wstring(argv[1]) == L"/HOLD")
        return Hold();
    if (argc < 3) {
        std::fwprintf(stderr,
                      L"usage: launch.exe RESULT-FILE \"COMMAND LINE\" [PATH...] | launch.exe /HOLD\n");
        return 2;
    }
    std::wstring commandLine = argv[2];
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    LARGE_INTEGER frequency;
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
        std::fwprintf(stderr, L"launch.exe: CreateProcessW failed with %lu for %ls\n", GetLastError(),
                      commandLine.c_str());
        return 3;
    }
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    Memory sampled;
    while (WaitForSingleObject(process.get(), 20) == WAIT_TIMEOUT) {
        const Memory now = ReadMemory(process.get());
        if (now.read) {
            sampled.read = true;
            sampled.peakWorkingSet = std::max(sampled.peakWorkingSet, now.peakWorkingSet);
            sampled.peakPrivate = std::max(sampled.peakPrivate, std::max(now.peakPrivate, now.privateUsage));
            sampled.privateUsage = std::max(sampled.privateUsage, now.privateUsage);
        }
    }
    QueryPerformanceCounter(&end);
    const LARGE_INTEGER processEnd = end;
    // Polled rather than watched: a change notification on a folder that is itself being removed is
    // unreliable, and 5 ms is well below the spread of the runs.
    bool gone = true;
    const auto exists = [](const wchar_t* path) {
        return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
    };
    const ULONGLONG deadline = GetTickCount64() + 60000;
    for (int i = 3; i < argc; ++i) {
        while (exists(argv[i]) && GetTickCount64() < deadline)
            Sleep(5);
        gone = gone && !exists(argv[i]);
        QueryPerformanceCounter(&end);
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process.get(), &exitCode);
    FILETIME created;
    FILETIME exited;
    FILETIME kernel{};
    FILETIME user{};
    GetProcessTimes(process.get(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    const double cpuMs = static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
    const Memory final = ReadMemory(process.get());
    const auto elapsedMs = [&](const LARGE_INTEGER& until) {
        return static_cast<double>(until.QuadPart - start.QuadPart) * 1000.0 /
               static_cast<double>(frequency.QuadPart);
    };

    FILE* out = _wfopen(argv[1], L"wb");
    if (!out) {
        std::fwprintf(stderr, L"launch.exe: cannot write %ls\n", argv[1]);
        return 4;
    }
    std::fprintf(out, "exit=%lu\nms=%.1f\nprocess_ms=%.1f\ncpu_ms=%.1f\n", exitCode, elapsedMs(end),
                 elapsedMs(processEnd), cpuMs);
    if (argc > 3)
        std::fprintf(out, "gone=%d\n", gone ? 1 : 0);
    if (final.read)
        std::fprintf(out, "peak_ws=%zu\npeak_private=%zu\nprivate=%zu\n",
                     static_cast<size_t>(final.peakWorkingSet), static_cast<size_t>(final.peakPrivate),
                     static_cast<size_t>(final.privateUsage));
    if (sampled.read)
        std::fprintf(out, "sampled_peak_ws=%zu\nsampled_peak_private=%zu\nsampled_private=%zu\n",
                     static_cast<size_t>(sampled.peakWorkingSet), static_cast<size_t>(sampled.peakPrivate),
                     static_cast<size_t>(sampled.privateUsage));
    std::fclose(out);
    return 0;
}
