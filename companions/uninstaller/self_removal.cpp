#include "self_removal.h"

#include <windows.h>

#include "core/text.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "platform/shell_folders.h"

namespace zev::uninstall {

namespace {

constexpr wchar_t kLockName[] = L"ZEVUNINSTALL";

void DeleteAtRestart(const std::wstring& path) {
    // Fails without administrator rights; the file then stays, which loses nothing.
    MoveFileExW(platform::LongPath(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

// Without a copy the system removes the program and the (then empty) folders at the next restart.
bool RemoveAtRestart(const std::wstring& program, const std::vector<std::wstring>& folders) {
    DeleteAtRestart(program);
    for (const std::wstring& folder : folders)
        DeleteAtRestart(folder);
    return false;
}

HANDLE InheritableHandle(HANDLE handle, DWORD access) {
    HANDLE copy = nullptr;
    if (!handle || !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, access, TRUE, 0))
        return nullptr;
    return copy;
}

} // namespace

bool RemoveAfterExit(const std::wstring& program, const std::vector<std::wstring>& folders) {
    const std::wstring copy = JoinPath(platform::SystemTempFolder(),
                                       L"zevun-remove-" + std::to_wstring(GetCurrentProcessId()) + L".exe");
    if (!CopyFileW(platform::LongPath(program).c_str(), platform::LongPath(copy).c_str(), FALSE))
        return RemoveAtRestart(program, folders);
    // The copy waits on this process, and keeps the lock in being until the files are gone, so that an
    // upgrade waiting for the lock does not put its new uninstaller in place before the old one is deleted.
    const platform::UniqueHandle self(
        InheritableHandle(GetCurrentProcess(), SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION));
    const platform::UniqueHandle ownLock(OpenMutexW(SYNCHRONIZE, FALSE, kLockName));
    const platform::UniqueHandle lock(InheritableHandle(ownLock.get(), SYNCHRONIZE));
    if (!self) {
        DeleteFileW(platform::LongPath(copy).c_str());
        return RemoveAtRestart(program, folders);
    }
    std::wstring arguments =
        FormatSelfRemoval({reinterpret_cast<std::uintptr_t>(self.get()),
                           reinterpret_cast<std::uintptr_t>(lock.get()), program, folders});
    if (!platform::StartDetached(copy, arguments, SW_HIDE, true)) {
        DeleteFileW(platform::LongPath(copy).c_str());
        return RemoveAtRestart(program, folders);
    }
    return true;
}

int FinishRemoval(const SelfRemovalRequest& request) {
    const platform::UniqueHandle original(reinterpret_cast<HANDLE>(request.process));
    const platform::UniqueHandle lock(reinterpret_cast<HANDLE>(request.lock)); // released on return
    // Only a process handle this copy was handed counts: a command line typed by hand names none, and
    // removes nothing.
    const DWORD originalId = original ? GetProcessId(original.get()) : 0;
    if (originalId == 0 || originalId == GetCurrentProcessId() ||
        WaitForSingleObject(original.get(), INFINITE) != WAIT_OBJECT_0)
        return 2;
    // The program file may stay locked for a moment after its process ended.
    bool deleted = false;
    for (int attempt = 0; attempt < 300 && !deleted; ++attempt) {
        platform::SetAttributes(request.program, FILE_ATTRIBUTE_NORMAL);
        deleted = platform::DeleteFilePath(request.program) || !platform::FileExists(request.program);
        if (!deleted)
            Sleep(100);
    }
    if (!deleted)
        DeleteAtRestart(request.program);
    for (const std::wstring& folder : request.folders) {
        // Only an empty folder goes.
        platform::SetAttributes(folder, FILE_ATTRIBUTE_NORMAL);
        platform::RemoveFolder(folder);
    }
    DeleteAtRestart(platform::ProgramPath());
    return 0;
}

} // namespace zev::uninstall
