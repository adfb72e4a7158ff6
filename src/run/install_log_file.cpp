#include "run/install_log_file.h"

#include "core/codepage.h"
#include "core/setup_error.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "run/setup.h"

namespace zev {

namespace {

constexpr std::size_t kLogBufferSize = 64 * 1024;

} // namespace

void FlushInstallLog(Setup& setup) {
    InstallLog& log = setup.log;
    if (!log.file || log.pending.empty())
        return;
    const bool ok = platform::WriteAll(log.file, log.pending);
    log.pending.clear();
    if (!ok)
        platform::ThrowLastError(L"The installation log could not be written");
}

void WriteLogLine(Setup& setup, const std::wstring& text) {
    InstallLog& log = setup.log;
    if (!log.file)
        throw SetupError(52, L"The installation log is not open");
    log.pending += WideToAnsi(text + L"\r\n");
    if (log.pending.size() >= kLogBufferSize)
        FlushInstallLog(setup);
}

} // namespace zev
