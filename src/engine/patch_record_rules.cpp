/*
 * Builds and reads the lines of the patch record, each a name and a version joined by a fixed
 * separator, and splits comma-separated patch settings into names.
 */
#include "engine/patch_record_rules.h"

#include "core/text.h"

namespace zev {

namespace {

constexpr std::wstring_view kSeparator = L"/*\\";

} // namespace

std::wstring PatchRecordLine(std::wstring_view name, std::wstring_view version) {
    return std::wstring(name) + std::wstring(kSeparator) + std::wstring(version);
}

bool ListsPatch(const std::vector<std::wstring>& lines, std::wstring_view name) {
    const std::wstring wanted = Trim(name);
    for (const std::wstring& line : lines) {
        const std::size_t at = line.find(kSeparator);
        if (at != std::wstring::npos && EqualsNoCase(Trim(std::wstring_view(line).substr(0, at)), wanted))
            return true;
    }
    return false;
}

std::vector<std::wstring> PatchNames(std::wstring_view commaList) {
    std::vector<std::wstring> names;
    for (const std::wstring& part : Split(commaList, L',')) {
        std::wstring name = Trim(part);
        if (!name.empty())
            names.push_back(std::move(name));
    }
    return names;
}

} // namespace zev
