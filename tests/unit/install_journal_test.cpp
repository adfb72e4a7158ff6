/*
 * Tests the install journal round trip. JournalHeaderBytes and JournalRecordBytes write the bytes,
 * and ReadInstallJournal parses them into a JournalReading that holds a journal (package name plus
 * records) on success and a non-empty error on refusal. Each record carries a kind, a path, an
 * optional original path and a 64-bit registry view flag. The tests check that unusual paths come
 * back exactly, that a cut-off last record is dropped while earlier ones are kept, and that
 * malformed input is refused as a whole.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/install_journal.h"

namespace zev {
namespace {

// Defaults to an empty original and the 32-bit view, so most cases need only a kind and a path.
JournalRecord Record(JournalKind kind, std::wstring path, std::wstring original = L"", bool view64 = false) {
    JournalRecord r;
    r.kind = kind;
    r.path = std::move(path);
    r.original = std::move(original);
    r.view64 = view64;
    return r;
}

TEST(InstallJournal, EveryRecordComesBackAsWritten) {
    // Non-ASCII letters, '&', '%', '..' inside a name, a UNC share and a backup with its original
    // test the encoding. The first registry record is the only one with view64 set.
    const std::vector<JournalRecord> records = {
        Record(JournalKind::ProgramFolder, L"C:\\Program Files\\Zoë & Co 100%"),
        Record(JournalKind::Parent, L"C:\\Program Files\\a..b"),
        Record(JournalKind::Folder, L"C:\\Program Files\\中文\\sub"),
        Record(JournalKind::File, L"\\\\server\\share\\app\\a.dll"),
        Record(JournalKind::Index, L"C:\\P\\OverwriteFileBackups\\1\\ovindex.dat"),
        Record(JournalKind::Backup, L"C:\\P\\OverwriteFileBackups\\1\\hosts", L"C:\\Windows\\hosts"),
        Record(JournalKind::Registry, L"DELETEVALUE:[64BIT]HKEY_CURRENT_USER\\Software\\A<VALUE>x<TO>y", L"",
               true),
        Record(JournalKind::Registry, L"DELETEKEY:HKEY_CURRENT_USER\\Software\\A"),
        Record(JournalKind::Link, L"C:\\Users\\u\\Desktop\\Ελληνικά.lnk"),
    };
    // The header, carrying the package name, must come first; records follow it in the order they
    // should be read back.
    std::string bytes = JournalHeaderBytes(L"My App 1.0");
    for (const JournalRecord& r : records)
        bytes += JournalRecordBytes(r);
    const JournalReading reading = ReadInstallJournal(bytes);
    // The error is narrowed character by character into a std::string only so it can be printed
    // with the failure.
    ASSERT_TRUE(reading.journal) << std::string(reading.error.begin(), reading.error.end());
    EXPECT_EQ(reading.journal->package, L"My App 1.0");
    ASSERT_EQ(reading.journal->records.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const JournalRecord& got = reading.journal->records[i];
        EXPECT_EQ(got.kind, records[i].kind) << i;
        EXPECT_EQ(got.path, records[i].path) << i;
        EXPECT_EQ(got.original, records[i].original) << i;
        EXPECT_EQ(got.view64, records[i].view64) << i;
    }
}

TEST(InstallJournal, TornLastLineIsLeftOutAndTheRestKept) {
    const std::string whole =
        JournalHeaderBytes(L"A") + JournalRecordBytes(Record(JournalKind::File, L"C:\\a\\b"));
    // Every prefix of this record is appended, from nothing (the clean case) up to all but its
    // last byte.
    const std::string torn = JournalRecordBytes(Record(JournalKind::File, L"C:\\a\\cdef"));
    // Every cut of the last record: it is never read as a shorter path.
    for (std::size_t cut = 0; cut < torn.size(); ++cut) {
        const JournalReading reading = ReadInstallJournal(whole + torn.substr(0, cut));
        ASSERT_TRUE(reading.journal) << cut;
        // Exactly one record must survive every cut, so a partial line is neither read nor turned
        // into an error for the whole journal.
        ASSERT_EQ(reading.journal->records.size(), 1u) << cut;
        EXPECT_EQ(reading.journal->records[0].path, L"C:\\a\\b");
    }
}

TEST(InstallJournal, BadJournalsAreRefusedWithAReason) {
    const std::string header = JournalHeaderBytes(L"A");
    // The cases cover: no header or a foreign one, an unknown kind, a relative, drive-only,
    // wildcarded or '..'-climbing path, a backup with no <TO> original or a relative one, an empty
    // registry line, a control character, invalid UTF-8 and a line without a colon.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"no complete first line", "ZEVJOURNAL1:A"},
        {"other file", "*****\r\nFILE:C:\\a\r\n"},
        {"unknown kind", header + "DELETE:C:\\a\r\n"},
        {"relative path", header + "FILE:a\\b\r\n"},
        {"drive only", header + "FOLDER:C:\r\n"},
        {"climbs out", header + "FOLDER:C:\\a\\..\\..\\Windows\r\n"},
        {"wildcard", header + "FILE:C:\\a\\*.*\r\n"},
        {"backup without original", header + "BACKUP:C:\\a\\b\r\n"},
        {"backup to relative", header + "BACKUP:C:\\a\\b<TO>b\r\n"},
        {"empty registry", header + "REG32:\r\n"},
        {"control character", header + "FILE:C:\\a\tb\r\n"},
        {"not UTF-8", header + "FILE:C:\\\xff\xfe\r\n"},
        {"no colon", header + "FILE\r\n"},
    };
    for (const auto& c : cases) {
        const JournalReading reading = ReadInstallJournal(c.bytes);
        // The journal must be absent even when the header before the bad line was valid, and the
        // error must say why.
        EXPECT_FALSE(reading.journal) << c.name;
        EXPECT_FALSE(reading.error.empty()) << c.name;
    }
}

} // namespace
} // namespace zev
