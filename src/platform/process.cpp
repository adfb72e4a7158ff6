#include "platform/process.h"

#include "platform/handles.h"
#include "platform/process_list.h"

#include "core/setup_error.h"
#include <shellapi.h>

namespace zev::platform {

std::wstring QuotedPath(std::wstring_view path) {
    if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"')
        return std::wstring(path);
    if (path.find_first_of(L" \t") == std::wstring_view::npos)
        return std::wstring(path);
    return L"\"" + std::wstring(path) + L"\"";
}

bool StartDetached(std::wstring_view program, std::wstring_view arguments, int showCommand,
                   bool inheritHandles) {
    std::wstring commandLine = QuotedPath(program);
    if (!arguments.empty())
        commandLine += L" " + std::wstring(arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(std::wstring(program).c_str(), commandLine.data(), nullptr, nullptr,
                        inheritHandles ? TRUE : FALSE, 0, nullptr, nullptr, &startup, &info))
        return false;
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    return true;
}

std::wstring ProcessCommandLine() {
    return GetCommandLineW();
}

unsigned long LastErrorNumber() {
    return GetLastError();
}

} // namespace zev::platform

namespace zev::platform {

std::wstring SystemErrorText(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::wstring text =
        length > 0 && buffer ? std::wstring(buffer, length) : L"System error " + std::to_wstring(code);
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return text;
}

void ThrowLastError(const wchar_t* what) {
    const DWORD code = GetLastError();
    throw SetupError(static_cast<long>(code), std::wstring(what) + L": " + SystemErrorText(code));
}

} // namespace zev::platform

namespace zev::platform {

void PumpWindowMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool RestartComputer() {
    // Without the shutdown right the request would only be refused: the run then ends normally.
    if (!SetTokenPrivilege(true, SE_SHUTDOWN_NAME))
        return false;
    return ExitWindowsEx(EWX_REBOOT, SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_INSTALLATION |
                                         SHTDN_REASON_FLAG_PLANNED) != FALSE;
}

bool ShellOpen(const std::wstring& file, const std::wstring& arguments, const std::wstring& folder) {
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", file.c_str(), arguments.empty() ? nullptr : arguments.c_str(),
                      folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

} // namespace zev::platform
