#include "platform/uac_facts.h"

#include <windows.h>

#include "platform/registry.h"

namespace zev::platform {

int EnableLuaPolicy() {
    // The policy key is shared by both registry views.
    const auto value = ReadRegistryDword(HKEY_LOCAL_MACHINE,
                                         L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System",
                                         L"EnableLUA", RegistryView::View64);
    if (!value)
        return 2;
    return *value != 0 ? 1 : 0;
}

int ShellUserIsAdmin() {
    // Looked up by name: older shells lack the call.
    using IsUserAnAdminFn = BOOL(WINAPI*)();
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    if (!shell)
        return 2;
    const auto isUserAnAdmin =
        reinterpret_cast<IsUserAnAdminFn>(reinterpret_cast<void*>(GetProcAddress(shell, "IsUserAnAdmin")));
    const int answer = isUserAnAdmin ? (isUserAnAdmin() ? 1 : 0) : 2;
    FreeLibrary(shell);
    return answer;
}

} // namespace zev::platform
