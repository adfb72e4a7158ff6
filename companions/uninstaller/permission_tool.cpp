/*
 * Writes the permission tool, carried as RCDATA resource 7 of this program, to a file; an absent
 * or empty resource counts as failure.
 */
#include "permission_tool.h"

#include "platform/file_system.h"
#include "platform/resources.h"

namespace zev::uninstall {

namespace {

constexpr int kPermissionToolResource = 7;

} // namespace

bool WritePermissionTool(const std::wstring& path) {
    const auto bytes = platform::ResourceBytes(RT_RCDATA, kPermissionToolResource);
    return bytes && !bytes->empty() && platform::WriteFileBytes(path, *bytes);
}

} // namespace zev::uninstall
