/*
 * Keeps a journal file in the program folder that records each change the install makes, so that a
 * run killed midway can be undone by a later run. RecoverInterruptedInstall reads a leftover
 * journal and, when it is this package's, undoes it through RollBackJournal, which deletes the
 * file on success. OpenInstallJournal starts a journal only where no file exists, so a leftover
 * that stays (refused, another package's, or not rolled back) leaves this run without one.
 * JournalChange and JournalRegistryUndo append records while setup.install.Journal is open, and
 * EndInstallJournal closes and deletes it.
 */
#include "system/install_journal_file.h"

#include "core/setup_error.h"
#include "core/text.h"
#include "log/install_log_lines.h"
#include "platform/durable_file.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "system/journal_rollback.h"

namespace zev {

namespace {

std::wstring JournalPathOf(const Setup& setup) {
    return JoinPath(setup.folders.ProgramFolder, kInstallJournalName);
}

// On a failed write or flush the handle is reset before throwing. Later JournalChange calls then
// see no journal and do nothing, rather than writing records after a gap.
void Append(Setup& setup, const std::string& bytes, bool flush) {
    InstallState& install = setup.install;
    // Straight to the file, nothing held in this process: a killed run leaves every record it wrote.
    if (!platform::WriteAll(install.Journal, bytes) || (flush && !platform::FlushToDisk(install.Journal))) {
        install.Journal.reset();
        platform::ThrowLastError(
            (L"The install journal " + install.JournalPath + L" could not be written").c_str());
    }
}

} // namespace

bool RecoverInterruptedInstall(Setup& setup) {
    const std::wstring path = JournalPathOf(setup);
    // This run's own journal, begun when it made the program folder, is not a killed run's.
    if (setup.install.Journal || setup.folders.ProgramFolder.empty() || !platform::FileExists(path))
        return true;
    const std::wstring package = setup.settings.NAME + setup.settings.VERSION;
    const auto bytes = platform::ReadFileBytes(path);
    // An unreadable file and a refused journal both lead to the refusal branch; the logged reason
    // tells them apart.
    const JournalReading reading = bytes ? ReadInstallJournal(*bytes) : JournalReading{};
    BlankLine(setup);
    if (!reading.journal) {
        Step(setup, L" - ERROR: An install journal was found but is refused (" +
                        (bytes ? reading.error : std::wstring(L"it cannot be read")) +
                        L"); it is left alone and nothing is rolled back: " + path);
        BlankLine(setup);
        return true;
    }
    // Only a journal naming this exact NAME + VERSION is rolled back; one left by another version
    // of the same name is left alone.
    if (reading.journal->package != package) {
        Step(setup, L" - An install journal of another package (" + reading.journal->package +
                        L") was found; it is left alone: " + path);
        BlankLine(setup);
        return true;
    }
    Step(setup, L" - An install of " + package +
                    L" that did not end left its journal: rolling back its changes from " + path);
    JournalRollbackOptions options;
    options.journalPath = path;
    options.is64BitWindows = setup.system.Is64BitWindows;
    // This run is about to install into the same folder, so it must stay even when the rollback
    // empties it.
    options.keepProgramFolder = true;
    const JournalRollbackResult result = RollBackJournal(*reading.journal, options);
    for (const std::wstring& line : result.log)
        Step(setup, L" - " + line);
    for (const std::wstring& item : result.notUndone)
        Step(setup, L" - ERROR: Not undone: " + item);
    // RollBackJournal returned before deleting the journal, so the file stays for a later attempt,
    // and the caller gets false.
    if (!result.backupsRestored) {
        Step(setup, L" - ERROR: The unfinished install could not be rolled back; its journal stays");
        return false;
    }
    // This run installs into the folder the killed one made: it is removed with this install.
    if (!result.programFolder.empty() && EqualsNoCase(result.programFolder, setup.folders.ProgramFolder)) {
        setup.install.ProgramPathMade = true;
        setup.install.ProgramFolderParents = result.parents;
    }
    Step(setup, L" - The unfinished install was rolled back");
    BlankLine(setup);
    return true;
}

void OpenInstallJournal(Setup& setup) {
    InstallState& install = setup.install;
    const std::wstring path = JournalPathOf(setup);
    // Begun already when this run made the program folder. A journal left there is another package's or
    // refused: it is kept, and this run goes without.
    if (install.Journal || setup.folders.ProgramFolder.empty() || platform::FileExists(path))
        return;
    install.Journal = platform::CreateRecordFile(path);
    if (!install.Journal) {
        if (setup.log.file)
            Step(setup, L" - ERROR: The install journal could not be made: " + path);
        return;
    }
    install.JournalPath = path;
    // One write: the journal never names this package without the folders setup made for it.
    std::string bytes = JournalHeaderBytes(setup.settings.NAME + setup.settings.VERSION);
    if (install.ProgramPathMade) {
        bytes += JournalRecordBytes({JournalKind::ProgramFolder, setup.folders.ProgramFolder, L"", false});
        for (const std::wstring& parent : install.ProgramFolderParents)
            bytes += JournalRecordBytes({JournalKind::Parent, parent, L"", false});
    }
    // Flushed so the header and folder records are on disk before any change this run goes on to
    // announce.
    Append(setup, bytes, true);
}

void JournalChange(Setup& setup, JournalKind kind, const std::wstring& path, const std::wstring& original,
                   bool flush) {
    if (!setup.install.Journal)
        return;
    JournalRecord record;
    record.kind = kind;
    record.path = path;
    record.original = original;
    Append(setup, JournalRecordBytes(record), flush);
}

void JournalRegistryUndo(Setup& setup, const std::wstring& statement) {
    if (!setup.install.Journal)
        return;
    JournalRecord record;
    record.kind = JournalKind::Registry;
    record.path = statement;
    // The record keeps whether the 64-bit view was current, because the rollback replays every
    // other registry record in the 32-bit view.
    record.view64 = setup.run.CurrentRegistryView == RegistryView::View64;
    Append(setup, JournalRecordBytes(record), false);
}

void EndInstallJournal(Setup& setup) {
    InstallState& install = setup.install;
    // Keyed on the path rather than the handle, so the file is still deleted after a failed write
    // has already reset the handle.
    if (install.JournalPath.empty())
        return;
    install.Journal.reset();
    platform::DeleteFilePath(install.JournalPath);
    install.JournalPath.clear();
}

} // namespace zev
