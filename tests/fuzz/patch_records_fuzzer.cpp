// Arbitrary bytes as "zevpatch.dat": every name a line records is found again, and a line added is
// found.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/codepage.h"
#include "core/text.h"
#include "engine/patch_record_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::wstring> lines = zev::Split(zev::TextFromFileBytes(bytes), L'\n');
    for (const std::wstring& line : lines) {
        const std::size_t at = line.find(L"/*\\");
        if (at != std::wstring::npos && !zev::ListsPatch(lines, line.substr(0, at)))
            std::abort();
    }
    // The first line, trimmed, is the name to add; an empty file gives an empty name.
    const std::wstring name = lines.empty() ? L"" : zev::Trim(lines.front());
    // Only run for coverage; its result is not checked.
    zev::PatchNames(lines.empty() ? L"" : lines.back());
    // Names already holding the mark are skipped, so only an unmarked name is appended and must
    // then be found.
    if (name.find(L"/*\\") == std::wstring::npos) {
        lines.push_back(zev::PatchRecordLine(name, L"1.0"));
        if (!zev::ListsPatch(lines, name))
            std::abort();
    }
    return 0;
}
