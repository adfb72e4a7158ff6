#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zev::platform {

// The four parts of a file's fixed version (major, minor, build, revision).
struct FileVersionNumbers {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t build = 0;
    std::uint16_t revision = 0;
    std::uint16_t productMajor = 0;
    std::uint16_t productMinor = 0;
    std::uint16_t productBuild = 0;
    std::uint16_t productRevision = 0;
    std::uint32_t flags = 0;
};

std::optional<FileVersionNumbers> FileVersion(std::wstring_view path);

// A text of the version resource ("FileDescription", "Comments", ...) in its first translation;
// empty when the file has no such text.
std::wstring VersionText(std::wstring_view path, std::wstring_view name);

} // namespace zev::platform
