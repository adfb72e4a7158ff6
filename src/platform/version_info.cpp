#include "platform/version_info.h"

#include <windows.h>

#include <cstdio>
#include <vector>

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

std::optional<FileVersionNumbers> FileVersion(std::wstring_view path) {
    std::vector<std::uint8_t> block = VersionBlock(path);
    if (block.empty())
        return std::nullopt;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &length) || info == nullptr ||
        length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    FileVersionNumbers numbers;
    numbers.major = HIWORD(info->dwFileVersionMS);
    numbers.minor = LOWORD(info->dwFileVersionMS);
    numbers.build = HIWORD(info->dwFileVersionLS);
    numbers.revision = LOWORD(info->dwFileVersionLS);
    numbers.productMajor = HIWORD(info->dwProductVersionMS);
    numbers.productMinor = LOWORD(info->dwProductVersionMS);
    numbers.productBuild = HIWORD(info->dwProductVersionLS);
    numbers.productRevision = LOWORD(info->dwProductVersionLS);
    numbers.flags = info->dwFileFlags;
    return numbers;
}

std::wstring VersionText(std::wstring_view path, std::wstring_view name) {
    std::vector<std::uint8_t> block = VersionBlock(path);
    if (block.empty())
        return {};
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT length = 0;
    std::vector<Translation> candidates;
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                       &length) &&
        translations != nullptr) {
        candidates.assign(translations, translations + length / sizeof(Translation));
    }
    candidates.push_back({0x0409, 0x04B0});
    candidates.push_back({0x0409, 0x04E4});
    for (const Translation& t : candidates) {
        wchar_t query[64];
        std::swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\", t.language, t.codePage);
        const std::wstring fullQuery = query + std::wstring(name);
        wchar_t* text = nullptr;
        UINT textLength = 0;
        if (VerQueryValueW(block.data(), fullQuery.c_str(), reinterpret_cast<void**>(&text), &textLength) &&
            text != nullptr)
            return std::wstring(text);
    }
    return {};
}

} // namespace zev::platform
