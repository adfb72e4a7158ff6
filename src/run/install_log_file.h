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
    // The log stays ANSI while every line fits the code page; the first line that does not turns the
    // whole file, what is on disk included, into UTF-8 after its mark, so that names stay readable and
    // no character becomes "?". (Deciding at open would need every name the run will meet, including
    // those that folder searches find later.)
    bool utf8 = false;
    // Set when the user leaves the failure notice's keep-log box unticked.
    bool LogKeepDecision = false;
    // True while the failure notice offers to keep the log.
    bool LogOfferKeep = false;
};

// Adds a line to the open log (buffered); throws SetupError when no log is open.
void WriteLogLine(Setup& setup, const std::wstring& text);

// Writes the buffered lines to disk.
void FlushInstallLog(Setup& setup);

} // namespace zev
