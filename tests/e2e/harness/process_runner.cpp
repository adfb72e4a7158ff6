/*
 * Starts test programs and watches them through their process handle: RunningProgram starts the
 * program without passing it any handles, Wait and ExitCode act on the handle, and its destructor
 * kills a program that is still running. RunProgram wraps this for one call, so a program that
 * runs past its time-out is ended when the function returns, with finished false and exit code 0.
 */
#include "harness/process_runner.h"

#include "platform/process.h"

namespace zev::test {

RunningProgram::RunningProgram(const std::wstring& program, const std::wstring& arguments,
                               const std::wstring& folder) {
    std::wstring commandLine = platform::QuotedPath(program);
    if (!arguments.empty())
        commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info))
        return;
    process_.reset(info.hProcess);
    // Only the process handle is kept; the thread handle is closed at once.
    CloseHandle(info.hThread);
    processId_ = info.dwProcessId;
}

bool RunningProgram::Wait(DWORD timeoutMs) {
    // A program that never started gives false.
    return process_ && WaitForSingleObject(process_.get(), timeoutMs) == WAIT_OBJECT_0;
}

DWORD RunningProgram::ExitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    return code;
}

void RunningProgram::Kill() {
    // A zero wait that times out means the program is still running; only then is it terminated
    // with exit code 9999 and given up to five seconds to end.
    if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.get(), 9999);
        WaitForSingleObject(process_.get(), 5000);
    }
}

RunningProgram::~RunningProgram() {
    Kill();
}

RunResult RunProgram(const std::wstring& program, const std::wstring& arguments, const std::wstring& folder,
                     DWORD timeoutMs) {
    RunningProgram running(program, arguments, folder);
    RunResult result;
    // A start failure leaves finished false and the exit code 0.
    if (!running.Started())
        return result;
    result.finished = running.Wait(timeoutMs);
    if (result.finished)
        result.exitCode = running.ExitCode();
    return result;
}

} // namespace zev::test
