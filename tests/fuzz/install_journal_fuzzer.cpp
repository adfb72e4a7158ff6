// Arbitrary bytes as an install journal: refused with a reason, or read into records that are written
// back to the same bytes' meaning (every path full, nothing that climbs out of its folder).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/install_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const zev::JournalReading reading = zev::ReadInstallJournal(bytes);
    if (!reading.journal) {
        if (reading.error.empty())
            std::abort();
        return 0;
    }
    std::string again = zev::JournalHeaderBytes(reading.journal->package);
    for (const zev::JournalRecord& record : reading.journal->records)
        again += zev::JournalRecordBytes(record);
    const zev::JournalReading second = zev::ReadInstallJournal(again);
    if (!second.journal || second.journal->package != reading.journal->package ||
        second.journal->records.size() != reading.journal->records.size())
        std::abort();
    for (std::size_t i = 0; i < second.journal->records.size(); ++i) {
        const zev::JournalRecord& a = reading.journal->records[i];
        const zev::JournalRecord& b = second.journal->records[i];
        if (a.kind != b.kind || a.path != b.path || a.original != b.original || a.view64 != b.view64)
            std::abort();
    }
    return 0;
}
