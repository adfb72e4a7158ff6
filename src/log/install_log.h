#pragma once

#include <string>

#include "run/install_log_file.h"

namespace zev {

struct Setup;

enum class LogHeaderKind { Install, EarlyFailure };

// Chooses the log's folder, removes stale copies and creates it; ends the run with code 6 when no
// folder takes it.
void OpenInstallLog(Setup& setup);

// Appends "<timestamp> - text"; `text` starts with " - ".
void WriteStepLine(Setup& setup, const std::wstring& text);

// The current local time in the form step lines carry.
std::wstring LogTimestamp();

void WriteLogHeader(Setup& setup, LogHeaderKind kind);

// The failure block: error number and description, then "**INSTALL FAILED!**".
void WriteCriticalErrorBlock(Setup& setup, long number, const std::wstring& description);

// Closes the log; a log inside the program folder becomes read-only. Removes the run's temporary
// support files.
void CloseInstallLog(Setup& setup);

// Closes and deletes the log (cancel paths, and success without a reason to keep it).
void DiscardInstallLog(Setup& setup);

// A failure before the install sequence: a log with the header and the message, kept.
void LogEarlyFailure(Setup& setup, const std::wstring& message);

// Writes the diagnostic log of "/DIAG" (header with the diagnostic block).
void WriteDiagnosticLog(Setup& setup);

} // namespace zev
