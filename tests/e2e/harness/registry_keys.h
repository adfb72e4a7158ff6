#pragma once

namespace zev::test {

// The parent of every program's uninstall registration (HKLM), spelled as setup records the
// registration's key in the uninstall definition file; the registry itself ignores the case.
inline constexpr wchar_t kUninstallKeys[] = L"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\";

// The shared components' use counts (HKLM), one value per component path.
inline constexpr wchar_t kSharedDlls[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

} // namespace zev::test
