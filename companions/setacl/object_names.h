#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zev::setacl {

// A registry key as the security calls name it: "HKEY_LOCAL_MACHINE\..." or "HKLM\..." becomes
// "MACHINE\...", and so on for the current user, the classes and the users roots. Nothing for any other
// root.
std::optional<std::wstring> RegistryObjectName(std::wstring_view key);

} // namespace zev::setacl
