/*
 * Writes and reads the install journal as UTF-8 lines. The first line is kMagic plus the package;
 * each record line is "KIND:path", "BACKUP:path<TO>original", or "REG32:"/"REG64:" plus a
 * statement. ReadInstallJournal splits on line feeds and requires each line to survive a UTF-8
 * round trip. It checks the header, parses each record with ParseRecord, and refuses the whole
 * file at the first bad line. Record paths must pass IsRecordPath, so only full paths without ".."
 * components or forbidden name characters are accepted.
 */
#include "core/install_journal.h"

#include <utility>

#include "core/codepage.h"

namespace zev {

namespace {

constexpr std::string_view kMagic = "ZEVJOURNAL1:";
constexpr std::size_t kMaxJournalBytes = 64u * 1024u * 1024u;

struct KindName {
    JournalKind kind;
    std::wstring_view name;
};

constexpr KindName kKinds[] = {
    {JournalKind::ProgramFolder, L"PROGRAMFOLDER"},
    {JournalKind::Parent, L"PARENT"},
    {JournalKind::Folder, L"FOLDER"},
    {JournalKind::File, L"FILE"},
    {JournalKind::Index, L"INDEX"},
    {JournalKind::Backup, L"BACKUP"},
    {JournalKind::Link, L"LINK"},
};

constexpr std::wstring_view kTo = L"<TO>";

// Registry is not in kKinds and gets an empty name here; JournalRecordBytes writes it through its
// own branch.
std::wstring_view KindText(JournalKind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind)
            return k.name;
    return L"";
}

// A full local or network path: nothing relative is ever removed or written.
bool IsFullPath(std::wstring_view path) {
    // Accepts "X:\" with an ASCII drive letter, or a prefix of exactly two backslashes followed by
    // something; "\\\x" is refused.
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\' &&
        ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')))
        return true;
    return path.size() > 2 && path.starts_with(L"\\\\") && path[2] != L'\\';
}

bool HasControlCharacter(std::wstring_view text) {
    for (wchar_t c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// A path as a record holds it: full, no control characters, no "..", and none of the characters a
// Windows name cannot hold.
bool IsRecordPath(std::wstring_view path) {
    if (!IsFullPath(path) || HasControlCharacter(path))
        return false;
    // A colon is allowed only at index 1, so "C:\a:b" fails.
    if (path.substr(2).find_first_of(L"<>\"|?*") != std::wstring_view::npos ||
        path.find(L':', 2) != std::wstring_view::npos)
        return false;
    // ".." is refused only as a whole component: "C:\a\..\b" and "C:\a\.." fail, while "C:\a..b"
    // and "C:\a\...\b" pass.
    for (std::size_t at = path.find(L".."); at != std::wstring_view::npos; at = path.find(L"..", at + 1)) {
        const bool starts = at > 0 && path[at - 1] == L'\\';
        const bool ends = at + 2 == path.size() || path[at + 2] == L'\\';
        if (starts && ends)
            return false;
    }
    return true;
}

std::optional<JournalRecord> ParseRecord(std::wstring_view line) {
    JournalRecord record;
    // Checked before splitting at a colon, since a registry statement may hold colons; index 3 is
    // the '3' or '6' of the prefix.
    if (line.starts_with(L"REG32:") || line.starts_with(L"REG64:")) {
        record.kind = JournalKind::Registry;
        record.view64 = line[3] == L'6';
        record.path = line.substr(6);
        if (record.path.empty() || HasControlCharacter(record.path))
            return std::nullopt;
        return record;
    }
    const std::size_t colon = line.find(L':');
    if (colon == std::wstring_view::npos)
        return std::nullopt;
    const std::wstring_view name = line.substr(0, colon);
    const std::wstring_view value = line.substr(colon + 1);
    // Kind names match exactly and case-sensitively; an unknown name refuses the line.
    for (const KindName& k : kKinds) {
        if (k.name != name)
            continue;
        record.kind = k.kind;
        if (k.kind == JournalKind::Backup) {
            // Splits at the first "<TO>"; since '<' is refused in record paths, a valid line holds
            // exactly one.
            const std::size_t to = value.find(kTo);
            if (to == std::wstring_view::npos)
                return std::nullopt;
            record.path = value.substr(0, to);
            record.original = value.substr(to + kTo.size());
            if (!IsRecordPath(record.original))
                return std::nullopt;
        } else {
            record.path = value;
        }
        if (!IsRecordPath(record.path))
            return std::nullopt;
        return record;
    }
    return std::nullopt;
}

// The text of a line when it is well-formed UTF-8; nothing otherwise.
std::optional<std::wstring> LineText(std::string_view bytes) {
    // Bytes that are not valid UTF-8 do not come back unchanged from decoding and re-encoding, so
    // the comparison refuses them.
    std::wstring text = Utf8ToWide(bytes);
    if (WideToUtf8(text) != bytes)
        return std::nullopt;
    return text;
}

} // namespace

std::string JournalHeaderBytes(std::wstring_view package) {
    return std::string(kMagic) + WideToUtf8(package) + "\r\n";
}

std::string JournalRecordBytes(const JournalRecord& record) {
    std::wstring line;
    if (record.kind == JournalKind::Registry)
        line = (record.view64 ? L"REG64:" : L"REG32:") + record.path;
    else if (record.kind == JournalKind::Backup)
        line = std::wstring(KindText(record.kind)) + L":" + record.path + std::wstring(kTo) + record.original;
    else
        line = std::wstring(KindText(record.kind)) + L":" + record.path;
    return WideToUtf8(line) + "\r\n";
}

JournalReading ReadInstallJournal(std::string_view bytes) {
    JournalReading reading;
    if (bytes.size() > kMaxJournalBytes) {
        reading.error = L"the install journal is too large to be one";
        return reading;
    }
    InstallJournal journal;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        // The line being written when the process ended: the change it announced is not known to
        // have begun, and the record before it is complete.
        if (end == std::string_view::npos)
            break;
        std::string_view raw = bytes.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Both CR LF and bare LF line ends are accepted.
        if (raw.ends_with('\r'))
            raw.remove_suffix(1);
        const std::optional<std::wstring> line = LineText(raw);
        const std::wstring where = L"line " + std::to_wstring(lineNumber) + L" of the install journal ";
        if (!line) {
            reading.error = where + L"is not UTF-8 text";
            return reading;
        }
        if (lineNumber == 1) {
            // The magic is checked on the raw bytes, and control characters in the package name
            // also refuse the header.
            if (!raw.starts_with(kMagic) || HasControlCharacter(*line)) {
                reading.error = L"the file does not start like an install journal";
                return reading;
            }
            journal.package = line->substr(kMagic.size());
            continue;
        }
        // Blank lines after the header are skipped, not refused.
        if (line->empty())
            continue;
        std::optional<JournalRecord> record = ParseRecord(*line);
        if (!record) {
            // Only the first 200 characters of the bad line go into the message.
            reading.error = where + L"is not a record: " + line->substr(0, 200);
            return reading;
        }
        journal.records.push_back(std::move(*record));
    }
    // A header with no records is a valid, empty journal; only a file without one complete line is
    // refused here.
    if (lineNumber == 0) {
        reading.error = L"the install journal has no complete first line";
        return reading;
    }
    reading.journal = std::move(journal);
    return reading;
}

} // namespace zev
