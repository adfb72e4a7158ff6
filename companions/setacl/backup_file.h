#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "setacl_arguments.h"

namespace zev::setacl {

// One object's saved security: its type, its name as the tool was given it, and the parts saved as a
// security descriptor string (only the parts that were asked for: "O:", "G:", "D:", "S:").
struct BackupEntry {
    ObjectType type = ObjectType::File;
    std::wstring object;
    std::wstring sddl;
};

inline constexpr std::string_view kBackupHeader = "ZEV-SetACL backup 1";

// The backup file's bytes (layout in docs/permission-backup.md).
std::string FormatBackupFile(const std::vector<BackupEntry>& entries);

// Nothing when the bytes are not a whole, well-formed backup: a restore then changes nothing.
std::optional<std::vector<BackupEntry>> ParseBackupFile(std::string_view bytes);

} // namespace zev::setacl
