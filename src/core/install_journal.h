#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

// The install journal: the changes a running install has made so far, on disk, so that a run that was
// killed can be undone by the next run of the same package or by the uninstaller. Layout in
// docs/install-journal.md.

inline constexpr wchar_t kInstallJournalName[] = L"ZEVjournal.dat";

enum class JournalKind {
    ProgramFolder, // setup made the program folder
    Parent,        // a parent of the program folder setup made with it
    Folder,        // about to make a folder that was not there
    File,          // about to write a file that was not there
    Index,         // about to start a backup index that was not there
    Backup,        // a verified backup taken, before its original is removed
    Registry,      // the undo statement of a registry change
    Link,          // about to write a shortcut that was not there
};

struct JournalRecord {
    JournalKind kind = JournalKind::File;
    std::wstring path;     // the path, or the undo statement of a registry record
    std::wstring original; // a backup's original file
    bool view64 = false;   // a registry record: the view for a statement that names none
};

struct InstallJournal {
    std::wstring package; // NAME + VERSION of the install that wrote it
    std::vector<JournalRecord> records;
};

// The first line, and one record line; each ends with CR LF. The file is UTF-8 without a mark.
std::string JournalHeaderBytes(std::wstring_view package);
std::string JournalRecordBytes(const JournalRecord& record);

struct JournalReading {
    std::optional<InstallJournal> journal;
    std::wstring error; // why the file was refused, when it was
};

// Reads a whole journal. A last line without its line end was being written when the process ended and
// is left out; anything else that is not a record refuses the whole file.
JournalReading ReadInstallJournal(std::string_view bytes);

} // namespace zev
