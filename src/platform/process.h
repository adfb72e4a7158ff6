#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace zev::platform {

// Starts a program without waiting for it; false when it could not be started. With `inheritHandles` the
// program receives this process's inheritable handles.
bool StartDetached(std::wstring_view program, std::wstring_view arguments, int showCommand = SW_SHOWNORMAL,
                   bool inheritHandles = false);

// Quotes a path for a command line when it holds a blank (and is not quoted already).
std::wstring QuotedPath(std::wstring_view path);

// The full command line of this process, program name included.
std::wstring ProcessCommandLine();

// The last system error number.
unsigned long LastErrorNumber();

// Whether no process holds the named mutex now: it is created owned and, when nobody had it, released
// and closed at once.
bool NamedMutexFree(const wchar_t* name);

void SleepMilliseconds(unsigned long milliseconds);

} // namespace zev::platform

namespace zev::platform {

// The system's text for an error number, without its line end.
std::wstring SystemErrorText(unsigned long code);

// A SetupError for the last system error.
[[noreturn]] void ThrowLastError(const wchar_t* what);

} // namespace zev::platform

namespace zev::platform {

// Lets the window messages waiting for this thread run (a quit request is handed on to the outer loop).
void PumpWindowMessages();

// Waits for a process to end while window messages keep running; false when the wait failed.
// `exitCode` receives its exit code.
bool WaitForProcessPumping(HANDLE process, unsigned long* exitCode);

// Restarts the computer (the shutdown right is taken first); false when the system refused.
bool RestartComputer();

// Opens a document or starts a program through the shell with its default verb, not waiting; false when
// it failed.
bool ShellOpen(const std::wstring& file, const std::wstring& arguments, const std::wstring& folder);

// True for a console program, an MS-DOS program or a batch file; false for a Windows program and for
// anything that is not a program.
bool IsConsoleProgram(const std::wstring& path);

} // namespace zev::platform
