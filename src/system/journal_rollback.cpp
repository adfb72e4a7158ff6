/*
 * Undoes a journaled install in two passes over its records, newest first. The first pass copies
 * each backup over its original and compares the bytes. A single failure returns at once with
 * backupsRestored false, leaving files, registry and journal untouched. The second pass removes
 * what the install added, replays the registry undo statements and removes empty folders. It also
 * collects the program folder and its parents. The journal file and, unless the caller keeps it,
 * the program folder chain go last.
 */
#include "system/journal_rollback.h"

#include "core/text.h"
#include "platform/durable_file.h"
#include "platform/file_system.h"
#include "platform/shared_folders.h"
#include "system/registry_statement_apply.h"
#include "system/removal_guard.h"

namespace zev {

namespace {

// False when either file cannot be read, so an unreadable copy counts as a failed restore.
bool SameBytes(const std::wstring& first, const std::wstring& second) {
    const auto a = platform::ReadFileBytes(first);
    const auto b = platform::ReadFileBytes(second);
    return a && b && *a == *b;
}

// A missing file counts as removed, so rolling back an already half-undone journal still goes
// through; attributes are cleared so a read-only or hidden file can be deleted.
bool RemoveFile(const std::wstring& path) {
    if (!platform::FileExists(path))
        return true;
    platform::ClearAttributes(path);
    return platform::DeleteFilePath(path);
}

// Failure is silent here; the Folder case checks FolderExists afterwards, while the program folder
// and its parents are simply left when they cannot be removed.
void RemoveEmptyFolder(const std::wstring& folder) {
    platform::ClearAttributes(folder);
    platform::RemoveFolder(folder);
}

bool ListedNoCase(const std::vector<std::wstring>& list, const std::wstring& path) {
    for (const std::wstring& item : list)
        if (EqualsNoCase(item, path))
            return true;
    return false;
}

} // namespace

JournalRollbackResult RollBackJournal(const InstallJournal& journal, const JournalRollbackOptions& options) {
    JournalRollbackResult result;
    const std::vector<JournalRecord>& records = journal.records;

    // The originals first, each checked: until they all are back, nothing may be removed.
    std::vector<std::wstring> restored;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->kind != JournalKind::Backup)
            continue;
        if (!platform::FileExists(it->path)) {
            // An earlier rollback put it back and let the backup go, or the original never left.
            result.log.push_back(L"Backup already gone, the original stays as it is: " + it->original);
            restored.push_back(it->original);
            continue;
        }
        // The compare catches a copy that reported success but left different bytes in place.
        if (!platform::CopyFileOver(it->path, it->original) || !SameBytes(it->path, it->original)) {
            result.backupsRestored = false;
            result.log.push_back(L"ERROR: The original could not be put back from " + it->path + L" to " +
                                 it->original + L"; nothing is removed");
            return result;
        }
        result.log.push_back(L"Original put back: " + it->original);
        restored.push_back(it->original);
    }

    const RegistryView defaultView = RegistryView::View32;
    const std::vector<std::wstring> shared = platform::SharedFolders();
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const JournalRecord& r = *it;
        // Every record except registry ones is checked against the machine's shared folders. This
        // includes the program folder record, which is then never set for removal. A refused path
        // is logged as not undone and the loop goes on.
        if (r.kind != JournalKind::Registry && RemovalRefused(r.path, shared)) {
            result.log.push_back(L"Refused, it would remove a folder the machine shares: " + r.path);
            result.notUndone.push_back(r.path);
            continue;
        }
        switch (r.kind) {
        case JournalKind::Backup:
            if (!RemoveFile(r.path))
                result.notUndone.push_back(r.path);
            break;
        case JournalKind::File:
        case JournalKind::Link:
            // A file that replaced a backed-up original is the original again now.
            if (ListedNoCase(restored, r.path) || EqualsNoCase(r.path, options.keepFile))
                break;
            if (RemoveFile(r.path))
                result.log.push_back(L"Removed: " + r.path);
            else
                result.notUndone.push_back(r.path);
            break;
        case JournalKind::Index:
            if (!RemoveFile(r.path))
                result.notUndone.push_back(r.path);
            break;
        case JournalKind::Registry:
            // The statement's result text only goes into the log; a failed registry undo is not
            // added to notUndone.
            result.log.push_back(ApplyRegistryStatement(r.path, r.view64 ? RegistryView::View64 : defaultView,
                                                        options.is64BitWindows));
            break;
        case JournalKind::Folder:
            RemoveEmptyFolder(r.path);
            if (platform::FolderExists(r.path))
                result.notUndone.push_back(r.path);
            break;
        case JournalKind::ProgramFolder:
            result.programFolder = r.path;
            break;
        case JournalKind::Parent:
            // Written deepest first; read last first.
            result.parents.insert(result.parents.begin(), r.path);
            break;
        }
    }

    // Reached only after every backup was restored; failures of the second pass are reported but
    // do not keep the journal.
    RemoveFile(options.journalPath);
    if (!options.keepProgramFolder && !result.programFolder.empty()) {
        RemoveEmptyFolder(result.programFolder);
        // The parents follow the folder, deepest first, so each may be empty by the time its turn
        // comes.
        for (const std::wstring& parent : result.parents)
            RemoveEmptyFolder(parent);
    }
    return result;
}

} // namespace zev
