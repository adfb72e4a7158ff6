// Arbitrary bytes as "upgfilelist.dat", ANSI or UTF-8 after its mark: read, written again and read back,
// the lines must come back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/codepage.h"
#include "engine/upgrade_file_list.h"

namespace {

void Check(const std::wstring& text) {
    const zev::UpgradeList list = zev::ParseUpgradeList(text);
    const zev::UpgradeList again = zev::ParseUpgradeList(zev::UpgradeListText(list));
    if (again.lines.size() != list.lines.size())
        std::abort();
    for (std::size_t i = 0; i < list.lines.size(); ++i) {
        const zev::UpgradeListLine& a = list.lines[i];
        const zev::UpgradeListLine& b = again.lines[i];
        if (a.saved != b.saved || a.newPath != b.newPath || a.source != b.source ||
            a.removedByOld != b.removedByOld)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(zev::TextFromFileBytes(bytes));
    Check(zev::TextFromFileBytes(std::string(zev::kUtf8Mark) + std::string(bytes)));
    return 0;
}
