/*
 * Reads a file's version resource into a cVersion, along with its flag words, and gives access to
 * single version strings. FileName fills the fields that VersionText reads.
 */
#include "engine/file_version.h"

#include "engine/version_compare.h"
#include "platform/version_info.h"

namespace zev {

void cVersion::FileName(const std::wstring& path) {
    *this = cVersion{};
    const auto numbers = platform::FileVersion(path);
    if (!numbers)
        return;
    VersionInfoSuccess = true;
    FileMajor = numbers->major;
    FileMinor = numbers->minor;
    // The third field takes the resource's build number and the fourth its revision, for both the
    // file and the product set.
    FileRevision = numbers->build;
    FileBuild = numbers->revision;
    ProductMajor = numbers->productMajor;
    ProductMinor = numbers->productMinor;
    ProductRevision = numbers->productBuild;
    ProductBuild = numbers->productRevision;
    FileFlags = numbers->flags;
    static constexpr struct {
        std::uint32_t bit;
        const wchar_t* word;
    } kFlags[] = {{1, L"Debug "}, {2, L"PreRelease "}, {4, L"Patched "}, {8, L"Private "}, {16, L"Info "},
                  {32, L"Special "}};
    // Each set bit appends its word and a space: flags 3 give "Debug PreRelease ".
    for (const auto& flag : kFlags) {
        if (FileFlags & flag.bit)
            FileFlagsString += flag.word;
    }
}

std::wstring cVersion::VersionText() const {
    return zev::VersionText(FileMajor, FileMinor, FileRevision, FileBuild);
}

std::wstring GetVersionString(const std::wstring& path, const std::wstring& key) {
    return platform::VersionText(path, key);
}

} // namespace zev
