#pragma once

#include <string>

namespace zev::uninstall {

inline constexpr wchar_t kPermissionToolName[] = L"ZEV-SetACL.exe";

// Writes the permission tool this program carries to `path`; false when it could not.
bool WritePermissionTool(const std::wstring& path);

} // namespace zev::uninstall
