/*
 * Writes and reads the value of a "MODIFYRIGHTS:" statement. Parsing finds "<TYPE>" and then
 * "<RIGHT>" after it without regard to case, trims each part, and requires ADD or REMOVE.
 */
#include "system/rights_record.h"

#include "core/text.h"

namespace zev {

std::wstring RightsRecordText(const RightsRecord& record) {
    return record.account + L"<TYPE>" + (record.add ? L"ADD" : L"REMOVE") + L"<RIGHT>" + record.right;
}

std::optional<RightsRecord> ParseRightsRecord(const std::wstring& value) {
    const std::size_t type = FindNoCase(value, L"<TYPE>");
    const std::size_t right = type == std::wstring::npos ? type : FindNoCase(value, L"<RIGHT>", type);
    if (right == std::wstring::npos)
        return std::nullopt;
    RightsRecord record;
    record.account = Trim(value.substr(0, type));
    // 6 and 7 are the lengths of "<TYPE>" and "<RIGHT>": "u <TYPE> add <RIGHT> R" gives account
    // "u", ADD and right "R".
    const std::wstring kind = ToUpper(Trim(value.substr(type + 6, right - type - 6)));
    record.right = Trim(value.substr(right + 7));
    if (kind != L"ADD" && kind != L"REMOVE")
        return std::nullopt;
    record.add = kind == L"ADD";
    if (record.account.empty() || record.right.empty())
        return std::nullopt;
    return record;
}

} // namespace zev
