/*
 * Buffers log lines in memory and writes them to the open log file in batches, keeping the file
 * ANSI until a line has no exact ANSI form, then converting the file to UTF-8 once.
 */
#include "run/install_log_file.h"

#include "core/codepage.h"
#include "core/setup_error.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "run/setup.h"

namespace zev {

namespace {

constexpr std::size_t kLogBufferSize = 64 * 1024;

// The lines so far were ANSI: they are rewritten as UTF-8 after its mark before the first line that
// needs it.
void SwitchLogToUtf8(Setup& setup) {
    InstallLog& log = setup.log;
    // Flushing first puts every earlier line on disk, so the rewrite converts the whole log: the
    // bytes are read back as ANSI, widened and re-encoded after the UTF-8 mark.
    FlushInstallLog(setup);
    const auto written = platform::ReadFileBytes(log.InstallLogPath);
    if (!written ||
        !platform::RewriteAll(log.file, std::string(kUtf8Mark) + WideToUtf8(AnsiToWide(*written))))
        platform::ThrowLastError(L"The installation log could not be written");
    log.utf8 = true;
}

} // namespace

void FlushInstallLog(Setup& setup) {
    InstallLog& log = setup.log;
    if (!log.file || log.pending.empty())
        return;
    const bool ok = platform::WriteAll(log.file, log.pending);
    // Cleared even when the write fails, so the throw does not leave those lines to be written a
    // second time.
    log.pending.clear();
    if (!ok)
        platform::ThrowLastError(L"The installation log could not be written");
}

void WriteLogLine(Setup& setup, const std::wstring& text) {
    InstallLog& log = setup.log;
    if (!log.file)
        throw SetupError(52, L"The installation log is not open");
    const std::wstring line = text + L"\r\n";
    if (log.utf8) {
        log.pending += WideToUtf8(line);
    } else if (auto ansi = ExactAnsi(line)) {
        log.pending += *ansi;
    } else {
        SwitchLogToUtf8(setup);
        log.pending += WideToUtf8(line);
    }
    if (log.pending.size() >= kLogBufferSize)
        FlushInstallLog(setup);
}

} // namespace zev
