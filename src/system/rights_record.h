#pragma once

#include <optional>
#include <string>

namespace zev {

// A "MODIFYRIGHTS:" statement of the uninstall file: the change the uninstaller makes to reverse one
// the install made.
struct RightsRecord {
    std::wstring account;
    bool add = false;
    std::wstring right;
};

// The value after "MODIFYRIGHTS:": account + "<TYPE>ADD<RIGHT>" or "<TYPE>REMOVE<RIGHT>" + right.
std::wstring RightsRecordText(const RightsRecord& record);
// Nothing for a value without its <TYPE> and <RIGHT> parts, an unknown type or an empty account or right.
std::optional<RightsRecord> ParseRightsRecord(const std::wstring& value);

} // namespace zev
