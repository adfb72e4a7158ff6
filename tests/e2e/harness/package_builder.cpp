/*
 * Runs the package builder zevbuild.exe and other console programs with their standard output and
 * error output captured through a temporary file, and manages the builder's registry key in the
 * 32-bit view of HKLM. RunCaptured makes the file inheritable, hands it to the child as both
 * output handles, waits for the child, and only after closing every handle reads the file back and
 * deletes it. BuilderKey removes any leftover key, creates a fresh one, and removes it again when
 * destroyed.
 */
#include "harness/package_builder.h"

#include "core/text.h"
#include "harness/environment.h"
#include "harness/machine.h"
#include "harness/process_runner.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "platform/registry.h"

namespace zev::test {

namespace {

constexpr wchar_t kBuilderKey[] = L"SOFTWARE\\ZEV Setup";

} // namespace

std::wstring ZevbuildExe() {
    return JoinPath(BinFolder(), L"zevbuild.exe");
}

CapturedRun RunCaptured(const std::wstring& program, const std::wstring& arguments,
                        const std::wstring& folder, DWORD timeoutMs) {
    CapturedRun result;
    // CREATE_ALWAYS empties the file if an earlier run left it behind.
    const std::wstring outputPath = JoinPath(TempFolder(), L"zev-e2e-captured-output.txt");
    {
        // The handle must be inheritable, together with the TRUE handle-inheritance flag of
        // CreateProcessW, for the child to write to it.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        const platform::UniqueFile output(CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                                      &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                                      nullptr));
        if (!output)
            return result;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        // The child gets the test's own standard input.
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = output.get();
        // Both outputs share one handle, so their text arrives in the file in the order the child
        // writes it.
        startup.hStdError = output.get();
        std::wstring commandLine = platform::QuotedPath(program);
        if (!arguments.empty())
            commandLine += L" " + arguments;
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                            folder.empty() ? nullptr : folder.c_str(), &startup, &info))
            return result;
        const platform::UniqueHandle process(info.hProcess);
        const platform::UniqueHandle thread(info.hThread);
        result.finished = WaitForSingleObject(process.get(), timeoutMs) == WAIT_OBJECT_0;
        if (!result.finished) {
            // A program that runs past the time-out is ended with exit code 9999, then given up to
            // five seconds to end before its exit code is read.
            TerminateProcess(process.get(), 9999);
            WaitForSingleObject(process.get(), 5000);
        }
        GetExitCodeProcess(process.get(), &result.exitCode);
    }
    // Reading happens after the scope has closed the output handle; a missing or unreadable file
    // gives empty output.
    result.output = ReadAnsiFile(outputPath).value_or(L"");
    platform::DeleteFilePath(outputPath);
    return result;
}

CapturedRun RunZevbuild(const std::wstring& arguments, const std::wstring& folder) {
    return RunCaptured(ZevbuildExe(), arguments, folder);
}

BuilderKey::BuilderKey() {
    RemoveBuilderKey();
    // Created reports false when the key could not be made.
    created_ = static_cast<bool>(platform::CreateRegistryKey(HKEY_LOCAL_MACHINE, kBuilderKey,
                                                             RegistryView::View32, KEY_READ | KEY_WRITE));
}

BuilderKey::~BuilderKey() {
    RemoveBuilderKey();
}

void RemoveBuilderKey() {
    // Harmless when the key is not there.
    platform::DeleteRegistryTree(HKEY_LOCAL_MACHINE, kBuilderKey, RegistryView::View32);
}

} // namespace zev::test
