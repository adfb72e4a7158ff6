#pragma once

#include <cstdint>
#include <string>

namespace zev {

// The fixed version numbers of one file; assigning FileName reads them at once.
class cVersion {
public:
    void FileName(const std::wstring& path);

    bool VersionInfoSuccess = false;
    std::uint32_t FileMajor = 0;
    std::uint32_t FileMinor = 0;
    std::uint32_t FileRevision = 0;
    std::uint32_t FileBuild = 0;
    std::uint32_t ProductMajor = 0;
    std::uint32_t ProductMinor = 0;
    std::uint32_t ProductRevision = 0;
    std::uint32_t ProductBuild = 0;
    std::uint32_t FileFlags = 0;
    std::wstring FileFlagsString;

    // "major.minor.revision.build" of the file version.
    std::wstring VersionText() const;
};

// A text of a file's version resource ("FileDescription", "Comments", ...); empty when there is none.
std::wstring GetVersionString(const std::wstring& path, const std::wstring& key);

} // namespace zev
