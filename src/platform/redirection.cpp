/*
 * Switches the file-system redirection of a 32-bit process off and on. In a 64-bit build it
 * imitates that redirection on paths, so both builds see the same files. Disable and Revert go in
 * pairs, since Revert gives the system back the value that Disable received. IsDisabled and
 * RedirectedPath read the same shared state.
 */
#include "platform/redirection.h"

#include <windows.h>

#include "core/text.h"
#include "platform/shell_folders.h"
#include "platform/system_info.h"

namespace zev::platform {

namespace {

// Mirrors the per-thread state the system keeps for a 32-bit process; the program is single-threaded
// apart from the timed registration call, which runs while the state does not change.
struct RedirectionState {
    bool disabled = false;
    // The value the system returns on disabling; only Revert reads it.
    void* oldValue = nullptr;
};

RedirectionState& State() {
    static RedirectionState state;
    return state;
}

using DisableFn = BOOL(WINAPI*)(PVOID*);
using RevertFn = BOOL(WINAPI*)(PVOID);

template <typename Fn>
Fn Kernel32Function(const char* name) {
    // Found by name at run time; where kernel32 lacks it, Disable or Revert returns false.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

} // namespace

bool Redirection::Disable() {
    RedirectionState& state = State();
    // A 64-bit process has no such redirection, so only the flag changes, and RedirectedPath reads
    // it.
    if constexpr (kNative64BitProcess) {
        state.disabled = true;
        return true;
    } else {
        const auto disable = Kernel32Function<DisableFn>("Wow64DisableWow64FsRedirection");
        if (!disable || !disable(&state.oldValue))
            return false;
        state.disabled = true;
        return true;
    }
}

bool Redirection::Revert() {
    RedirectionState& state = State();
    if constexpr (kNative64BitProcess) {
        state.disabled = false;
        return true;
    } else {
        const auto revert = Kernel32Function<RevertFn>("Wow64RevertWow64FsRedirection");
        if (!revert || !revert(state.oldValue))
            return false;
        state.disabled = false;
        return true;
    }
}

bool Redirection::IsDisabled() {
    return State().disabled;
}

std::wstring RedirectedPath(std::wstring_view path) {
    if constexpr (!kNative64BitProcess) {
        // The system redirects a 32-bit process's paths itself.
        return std::wstring(path);
    } else {
        if (State().disabled)
            return std::wstring(path);
        // Computed on first use. The comparison runs on upper-case copies, so any case matches.
        static const std::wstring system = ToUpper(SystemSystemFolder());
        static const std::wstring wow64 = SystemWow64Folder();
        if (system.empty() || wow64.empty())
            return std::wstring(path);
        const std::wstring upper = ToUpper(path);
        // Only the system folder itself or paths below it match. With C:\WINDOWS\SYSTEM32, the
        // path C:\Windows\System32x is left alone.
        if (upper.compare(0, system.size(), system) != 0 ||
            (upper.size() > system.size() && upper[system.size()] != L'\\'))
            return std::wstring(path);
        // Folders the system leaves in place for 32-bit programs.
        static constexpr std::wstring_view kExempt[] = {L"\\CATROOT", L"\\CATROOT2", L"\\DRIVERS\\ETC",
                                                        L"\\LOGFILES", L"\\SPOOL"};
        const std::wstring rest = upper.substr(system.size());
        for (const std::wstring_view exempt : kExempt) {
            if (rest.compare(0, exempt.size(), exempt) == 0 &&
                (rest.size() == exempt.size() || rest[exempt.size()] == L'\\'))
                return std::wstring(path);
        }
        // Only the folder prefix is replaced and the rest keeps its case:
        // c:\windows\system32\cmd.exe becomes the WOW64 folder followed by \cmd.exe.
        return wow64 + std::wstring(path.substr(system.size()));
    }
}

} // namespace zev::platform
