#pragma once

#include <string>

#include "platform/handles.h"

namespace zev {

struct Setup;

// The installation log of this run.
struct InstallLog {
    std::wstring InstallLogFileName;
    std::wstring InstallLogPath; // empty until a log was opened; kept after closing
    platform::UniqueFile file;
    // Lines not yet on disk; written when the buffer fills, when a phase runs another program, and
    // when the log closes.
    std::string pending;
    // The timestamp text of the last step line and the second it stands for.
    std::wstring stampText;
    unsigned long long stampSecond = ~0ull;
    // Set when the user leaves the failure notice's keep-log box unticked.
    bool LogKeepDecision = false;
    // True while the failure notice offers to keep the log.
    bool LogOfferKeep = false;
};

enum class LogHeaderKind { Install, EarlyFailure };

// Chooses the log's folder, removes stale copies and creates it; ends the run with code 6 when no
// folder takes it.
void OpenInstallLog(Setup& setup);

// Appends a line (a step line carries its timestamp already, see StepLine). Throws when the write
// fails, so that the step that wrote it fails.
void WriteLogLine(Setup& setup, const std::wstring& text);

// Appends "<timestamp> - text"; `text` starts with " - ".
void WriteStepLine(Setup& setup, const std::wstring& text);

// The current local time in the form step lines carry.
std::wstring LogTimestamp();

// Writes the lines still held in memory; throws when the write fails.
void FlushInstallLog(Setup& setup);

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
