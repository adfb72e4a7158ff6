/*
 * Opens, writes to and closes the installation log held in setup.log. OpenInstallLog first deletes
 * stale copies of the log from the temporary, source, program and Windows folders. It then tries
 * the candidate folders in order and keeps the first one in which the file can be created; if none
 * works, the run ends through Refuse. Step lines get a timestamp that is formatted again only when
 * the second changes. CloseInstallLog flushes and closes the log, marks it read-only when it lies
 * in the program folder and deletes the run's support files. DiscardInstallLog drops pending text
 * and deletes the file. LogEarlyFailure and WriteDiagnosticLog each run the whole open, header,
 * close sequence.
 */
#include "log/install_log.h"

#include <windows.h>

#include "core/codepage.h"
#include "core/setup_error.h"
#include "core/text.h"
#include "log/log_text.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "run/exit_codes.h"
#include "run/notices.h"
#include "run/setup.h"

namespace zev {

namespace {

constexpr wchar_t kLogNotCreated[] =
    L"Setup Error: The Installation Log file cannot be created.  The program cannot be installed.";

// An empty folder is skipped. Clearing the attributes lets a read-only copy be deleted, such as
// the one CloseInstallLog leaves in the program folder; the Windows folder copy is deleted without
// clearing them.
void RemoveStaleLog(const std::wstring& folder, const std::wstring& name, bool clearAttributes) {
    if (folder.empty())
        return;
    const std::wstring path = JoinPath(folder, name);
    if (clearAttributes)
        platform::SetAttributes(path, FILE_ATTRIBUTE_NORMAL);
    platform::DeleteFilePath(path);
}

// CREATE_ALWAYS empties any existing file, and FILE_SHARE_READ lets others read the log while it
// is open.
platform::UniqueFile CreateLogFile(const std::wstring& path) {
    return platform::UniqueFile(CreateFileW(platform::LongPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

} // namespace

namespace {

std::wstring FormatTimestamp(const SYSTEMTIME& now) {
    wchar_t date[128] = {};
    wchar_t time[128] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, 128);
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &now, nullptr, time, 128);
    // A time of exactly midnight is flagged so that JoinLogTimestamp can treat it separately.
    const bool midnight = now.wHour == 0 && now.wMinute == 0 && now.wSecond == 0;
    return JoinLogTimestamp(date, time, midnight);
}

// FILETIME counts 100-nanosecond units, so dividing by 10,000,000 gives whole seconds. For
// example, 25,000,000 units gives second 2.
unsigned long long SecondOf(const SYSTEMTIME& time) {
    FILETIME file;
    SystemTimeToFileTime(&time, &file);
    return ((static_cast<unsigned long long>(file.dwHighDateTime) << 32) | file.dwLowDateTime) / 10000000ull;
}

} // namespace

std::wstring LogTimestamp() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return FormatTimestamp(now);
}

void OpenInstallLog(Setup& setup) {
    InstallLog& log = setup.log;
    const Folders& f = setup.folders;
    log.InstallLogFileName = InstallLogFileName(setup.settings.NAME);
    const std::wstring source = WithoutTrailingBackslash(setup.run.SourceFolder);

    // Stale copies go before any creation, so a log from an earlier run cannot remain next to the
    // new one.
    RemoveStaleLog(f.TempFolder, log.InstallLogFileName, true);
    RemoveStaleLog(source, log.InstallLogFileName, true);
    RemoveStaleLog(f.ProgramFolder, log.InstallLogFileName, true);
    RemoveStaleLog(f.WindowsFolder, log.InstallLogFileName, false);

    // Next to the package, unless the package itself lies in the temporary folder; a read-only medium
    // falls through to the program folder.
    for (const std::wstring& folder :
         LogFolderCandidates(source, f.TempFolder, f.ProgramFolder, f.WindowsFolder)) {
        const std::wstring path = JoinPath(folder, log.InstallLogFileName);
        platform::UniqueFile file = CreateLogFile(path);
        if (file) {
            log.file = std::move(file);
            log.InstallLogPath = path;
            log.utf8 = false;
            return;
        }
    }
    Refuse(setup, kExitLogNotCreated, kLogNotCreated, L"The Installation Log file cannot be created.");
}

void WriteStepLine(Setup& setup, const std::wstring& text) {
    // Formatting the date and time costs more than the line: once a second is enough.
    InstallLog& log = setup.log;
    SYSTEMTIME now;
    GetLocalTime(&now);
    const unsigned long long second = SecondOf(now);
    // Only a change of second formats the timestamp again; otherwise the cached text from an
    // earlier line is reused.
    if (second != log.stampSecond) {
        log.stampText = FormatTimestamp(now);
        log.stampSecond = second;
    }
    WriteLogLine(setup, log.stampText + text);
}

void WriteCriticalErrorBlock(Setup& setup, long number, const std::wstring& description) {
    if (!setup.log.file)
        return;
    try {
        WriteLogLine(setup, L"**CRITICAL ERROR ENCOUNTERED!**");
        WriteLogLine(setup, L"ERROR NUMBER: " + std::to_wstring(number));
        WriteLogLine(setup, L"ERROR DESCRIPTION: " + Trim(description));
        WriteLogLine(setup, L"");
        WriteLogLine(setup, L"**INSTALL FAILED!**");
    } catch (const SetupError&) {
        // The run is failing already; a log that cannot take the block changes nothing.
    }
}

void CloseInstallLog(Setup& setup) {
    InstallLog& log = setup.log;
    if (log.file) {
        try {
            FlushInstallLog(setup);
        } catch (const SetupError&) {
            // Closing goes on: what could not be written is lost either way.
        }
        log.file.reset();
        // Only a log that was created inside the program folder becomes read-only. A log in the
        // source or temporary folder stays writable.
        if (!setup.folders.ProgramFolder.empty() &&
            log.InstallLogPath == JoinPath(setup.folders.ProgramFolder, log.InstallLogFileName))
            platform::SetAttributes(log.InstallLogPath, FILE_ATTRIBUTE_READONLY);
    }
    // The run's temporary support files go with the log; each may be absent.
    const Folders& f = setup.folders;
    // The deletions are attempted whether or not the log was open, and a missing file is not an
    // error.
    for (const wchar_t* name : {L"ZEVTEMP.GIF", L"ZEVAnimSupport.exe", L"ZEVIU.EXE", L"ZEV-SetACL.exe"})
        platform::DeleteFilePath(JoinPath(f.TempFolder, name));
    if (!setup.settings.UninstallerName.empty())
        platform::DeleteFilePath(JoinPath(f.TempFolder, L"S-" + setup.settings.UninstallerName));
    if (!Trim(f.LoggedOnUserTempFolder).empty())
        platform::DeleteFilePath(JoinPath(f.LoggedOnUserTempFolder, L"ZEV-SetACL.exe"));
}

void DiscardInstallLog(Setup& setup) {
    InstallLog& log = setup.log;
    // Pending text is dropped before the handle goes, so none of it is written.
    log.pending.clear();
    log.file.reset();
    // The path is empty when no log was ever opened, and then there is nothing to delete.
    if (log.InstallLogPath.empty())
        return;
    platform::SetAttributes(log.InstallLogPath, FILE_ATTRIBUTE_NORMAL);
    platform::DeleteFilePath(log.InstallLogPath);
}

void LogEarlyFailure(Setup& setup, const std::wstring& message) {
    OpenInstallLog(setup);
    WriteLogHeader(setup, LogHeaderKind::EarlyFailure);
    WriteLogLine(setup, message);
    CloseInstallLog(setup);
}

void WriteDiagnosticLog(Setup& setup) {
    OpenInstallLog(setup);
    WriteLogHeader(setup, LogHeaderKind::Install);
    CloseInstallLog(setup);
}

} // namespace zev
