/*
 * Wrappers over process, error and message calls. They start programs detached or through the
 * shell, test a named mutex, turn error numbers into text or a SetupError, and wait for a process
 * while this thread's window messages are still dispatched. PumpWindowMessages is the step shared
 * by these waits and by the waits in the process list.
 */
#include "platform/process.h"

#include "platform/handles.h"
#include "platform/process_list.h"

#include <shellapi.h>

#include "core/setup_error.h"
#include "platform/redirection.h"

namespace zev::platform {

namespace {

constexpr WORD kPeSignature = 0x4550; // "PE"

} // namespace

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
    // CreateProcessW may write into the command line, so it gets a modifiable buffer. The program
    // is also named on its own, so the quoting shapes only the child's own command line.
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

bool NamedMutexFree(const wchar_t* name) {
    UniqueHandle mutex(CreateMutexW(nullptr, TRUE, name));
    if (!mutex)
        return false;
    // For an existing mutex the call still returns a handle, unowned, and only the last error
    // tells, so this test must stay right after the creation. A new mutex is owned and is released
    // first.
    if (GetLastError() == ERROR_ALREADY_EXISTS)
        return false;
    ReleaseMutex(mutex.get());
    return true;
}

void SleepMilliseconds(unsigned long milliseconds) {
    Sleep(milliseconds);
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
    // The error is read before any string work can overwrite it.
    const DWORD code = GetLastError();
    throw SetupError(static_cast<long>(code), std::wstring(what) + L": " + SystemErrorText(code));
}

} // namespace zev::platform

namespace zev::platform {

void PumpWindowMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The quit is posted again and the remaining messages stay queued, so the outer loop
            // still sees it and ends.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool WaitForProcessPumping(HANDLE process, unsigned long* exitCode) {
    // Wait on the process itself (an exit code of 259 must not look like "still running"), and keep
    // the windows alive meanwhile.
    HANDLE handles[] = {process};
    for (;;) {
        const DWORD result = MsgWaitForMultipleObjects(1, handles, FALSE, INFINITE, QS_ALLINPUT);
        if (result == WAIT_OBJECT_0)
            break;
        // Any other result, such as WAIT_FAILED, ends the wait with false.
        if (result != WAIT_OBJECT_0 + 1)
            return false;
        PumpWindowMessages();
    }
    DWORD code = 0;
    // If the exit code cannot be read, 0 is reported.
    GetExitCodeProcess(process, &code);
    if (exitCode)
        *exitCode = code;
    return true;
}

bool RestartComputer() {
    // Without the shutdown right the request would only be refused: the run then ends normally.
    if (!SetTokenPrivilege(true, SE_SHUTDOWN_NAME))
        return false;
    // The reason flags record a planned restart for an installation.
    return ExitWindowsEx(EWX_REBOOT, SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_INSTALLATION |
                                         SHTDN_REASON_FLAG_PLANNED) != FALSE;
}

bool ShellOpen(const std::wstring& file, const std::wstring& arguments, const std::wstring& folder) {
    // The default verb: "open" for nearly every type, whatever the type's own default is otherwise.
    const HINSTANCE result =
        ShellExecuteW(nullptr, nullptr, file.c_str(), arguments.empty() ? nullptr : arguments.c_str(),
                      folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool IsConsoleProgram(const std::wstring& path) {
    // The path goes through RedirectedPath, so a 64-bit build inspects the file that a 32-bit view
    // of the system folder would show.
    const DWORD_PTR type = SHGetFileInfoW(RedirectedPath(path).c_str(), 0, nullptr, 0, SHGFI_EXETYPE);
    const WORD signature = LOWORD(type);
    // A Windows program's high word holds the subsystem version; a console program's (and an MS-DOS
    // program's or batch file's) is 0.
    return HIWORD(type) == 0 && (signature == kPeSignature || signature == IMAGE_DOS_SIGNATURE);
}

} // namespace zev::platform
