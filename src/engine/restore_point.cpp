/*
 * Wraps the system restore API around an install. BeginRestorePoint opens a point and stores its
 * sequence number in the install state, EndRestorePoint closes it and clears that number, and
 * RemoveRestorePoint deletes a point that was opened. Each function is looked up in srclient.dll
 * on every call, so where the library or function is missing the calls report false or do nothing.
 */
#include "engine/restore_point.h"

#include <windows.h>

#include <srrestoreptapi.h>

#include <cwchar>

namespace zev {

namespace {

using SetRestorePointFn = BOOL(WINAPI*)(PRESTOREPOINTINFOW, PSTATEMGRSTATUS);
using RemoveRestorePointFn = DWORD(WINAPI*)(DWORD);

// The restore-point library is optional: a system without it simply has no restore points.
template <typename Fn>
Fn RestoreFunction(const char* name) {
    HMODULE library = LoadLibraryW(L"srclient.dll");
    if (!library)
        return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

} // namespace

bool BeginRestorePoint(Setup& setup, const std::wstring& description) {
    InstallState& install = setup.install;
    install.RestorePointAttempted = true;
    // A nonzero sequence means a point is already open, so a second begin is refused. The attempt
    // is still recorded.
    if (install.RestorePointSequence != 0)
        return false;
    const auto set = RestoreFunction<SetRestorePointFn>("SRSetRestorePointW");
    if (!set)
        return false;
    RESTOREPOINTINFOW info{};
    info.dwEventType = BEGIN_SYSTEM_CHANGE;
    info.dwRestorePtType = APPLICATION_INSTALL;
    info.llSequenceNumber = 0;
    // The description is cut to 64 characters, and the copy stops at MAX_DESC_W - 1 so the
    // zero-filled buffer keeps its terminator.
    std::wcsncpy(info.szDescription, description.substr(0, 64).c_str(), MAX_DESC_W - 1);
    STATEMGRSTATUS status{};
    if (!set(&info, &status))
        return false;
    install.RestorePointSequence = status.llSequenceNumber;
    return true;
}

bool EndRestorePoint(Setup& setup) {
    InstallState& install = setup.install;
    const auto set = RestoreFunction<SetRestorePointFn>("SRSetRestorePointW");
    const std::int64_t sequence = install.RestorePointSequence;
    // The sequence is cleared before the call, so even a failed end leaves no open point recorded.
    // A zero sequence reports false even when the call succeeds.
    install.RestorePointSequence = 0;
    if (!set)
        return false;
    RESTOREPOINTINFOW info{};
    info.dwEventType = END_SYSTEM_CHANGE;
    info.llSequenceNumber = sequence;
    STATEMGRSTATUS status{};
    return set(&info, &status) != FALSE && sequence != 0;
}

void RemoveRestorePoint(Setup& setup) {
    InstallState& install = setup.install;
    // Only a point this run tried to open and still holds a sequence for is removed.
    if (!install.RestorePointAttempted || install.RestorePointSequence == 0)
        return;
    if (const auto remove = RestoreFunction<RemoveRestorePointFn>("SRRemoveRestorePoint"))
        remove(static_cast<DWORD>(install.RestorePointSequence));
    install.RestorePointSequence = 0;
}

} // namespace zev
