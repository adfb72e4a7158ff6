/*
 * Network and shell queries: the connection state from the Internet library with a fallback to the
 * network-alive check, the program registered for a document, and an elevated start whose wait
 * keeps this thread's window messages running.
 */
#include "platform/internet.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/handles.h"
#include "platform/process.h"

namespace zev::platform {

namespace {

template <typename Function> Function Entry(const UniqueModule& module, const char* name) {
    // Null when the library did not load or lacks the entry, so callers test only the function
    // pointer.
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module.get(), name)))
                  : nullptr;
}

} // namespace

bool GetInternetState(std::wstring& connectionType) {
    connectionType.clear();
    // Both libraries are loaded only when asked: most runs never need them.
    using ConnectedStateFn = BOOL(WINAPI*)(LPDWORD, DWORD);
    using NetworkAliveFn = BOOL(WINAPI*)(LPDWORD);
    UniqueModule wininet(LoadLibraryW(L"wininet.dll"));
    const auto connectedState = Entry<ConnectedStateFn>(wininet, "InternetGetConnectedState");
    if (!connectedState)
        return false;
    DWORD flags = 0;
    const bool connected = connectedState(&flags, 0) != FALSE;
    // Tested in this order, so offline wins over LAN, LAN over modem and modem over proxy. The
    // flags are read even when the call says not connected, so a type can be set while false is
    // returned.
    if (flags & 0x20)
        connectionType = L"Offline";
    else if (flags & 0x02)
        connectionType = L"LAN";
    else if (flags & 0x01)
        connectionType = L"Modem";
    else if (flags & 0x04)
        connectionType = L"Proxy";
    if (connected)
        return true;
    UniqueModule sensapi(LoadLibraryW(L"sensapi.dll"));
    const auto networkAlive = Entry<NetworkAliveFn>(sensapi, "IsNetworkAlive");
    DWORD kind = 0;
    // Reached only when the first check said not connected; the type set above stays unless the
    // bits below replace it.
    if (!networkAlive || !networkAlive(&kind))
        return false;
    if (kind & 1)
        connectionType = L"LAN";
    else if (kind & (2 | 4))
        connectionType = L"Modem";
    return true;
}

std::wstring DocumentProgram(const std::wstring& document) {
    wchar_t found[MAX_PATH] = {};
    const HINSTANCE result = FindExecutableW(document.c_str(), nullptr, found);
    // A value of 32 or less is failure, including a document with no associated program.
    if (reinterpret_cast<INT_PTR>(result) <= 32)
        return {};
    return found;
}

bool RunElevatedAndWait(const std::wstring& program, const std::wstring& arguments,
                        const std::wstring& folder, unsigned long* exitCode) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // NOCLOSEPROCESS hands back the handle to wait on, NOASYNC finishes the launch before return
    // and FLAG_NO_UI keeps the shell from showing error dialogs.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"runas";
    info.lpFile = program.c_str();
    info.lpParameters = arguments.empty() ? nullptr : arguments.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    // The shell can succeed without a process handle; with nothing to wait for, that counts as
    // failure.
    if (!ShellExecuteExW(&info) || !info.hProcess)
        return false;
    UniqueHandle process(info.hProcess);
    return WaitForProcessPumping(process.get(), exitCode);
}

} // namespace zev::platform
