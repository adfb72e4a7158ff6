#include "platform/version_info.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "core/version_compare.h"
#include "platform/redirection.h"

namespace zev::platform {

namespace {

std::vector<std::uint8_t> VersionBlock(std::wstring_view path) {
    const std::wstring file = RedirectedPath(path);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<std::uint8_t> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data()))
        return {};
    return block;
}

} // namespace

} // namespace zev::platform

namespace zev {

void cVersion::FileName(const std::wstring& path) {
    *this = cVersion{};
    std::vector<std::uint8_t> block = platform::VersionBlock(path);
    if (block.empty())
        return;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &length) || info == nullptr ||
        length < sizeof(VS_FIXEDFILEINFO))
        return;
    VersionInfoSuccess = true;
    FileMajor = HIWORD(info->dwFileVersionMS);
    FileMinor = LOWORD(info->dwFileVersionMS);
    FileRevision = HIWORD(info->dwFileVersionLS);
    FileBuild = LOWORD(info->dwFileVersionLS);
    ProductMajor = HIWORD(info->dwProductVersionMS);
    ProductMinor = LOWORD(info->dwProductVersionMS);
    ProductRevision = HIWORD(info->dwProductVersionLS);
    ProductBuild = LOWORD(info->dwProductVersionLS);
    FileFlags = info->dwFileFlags;
    static constexpr struct {
        std::uint32_t bit;
        const wchar_t* word;
    } kFlags[] = {{1, L"Debug "},   {2, L"PreRelease "}, {4, L"Patched "},
                  {8, L"Private "}, {16, L"Info "},      {32, L"Special "}};
    for (const auto& flag : kFlags) {
        if (FileFlags & flag.bit)
            FileFlagsString += flag.word;
    }
}

std::wstring cVersion::VersionText() const {
    return zev::VersionText(FileMajor, FileMinor, FileRevision, FileBuild);
}

std::wstring GetVersionString(const std::wstring& path, const std::wstring& key) {
    std::vector<std::uint8_t> block = platform::VersionBlock(path);
    if (block.empty())
        return {};
    // The first entry of the translation table names the one block that is read.
    WORD* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                        &length) ||
        translation == nullptr || length < 2 * sizeof(WORD))
        return {};
    wchar_t name[16];
    std::swprintf(name, 16, L"%04X%04X", translation[0], translation[1]);
    const std::wstring query = L"\\StringFileInfo\\" + std::wstring(name) + L"\\" + key;
    wchar_t* text = nullptr;
    UINT textLength = 0;
    if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &textLength) ||
        text == nullptr)
        return {};
    return std::wstring(text);
}

} // namespace zev
