#include "system/manifest_check.h"

#include <windows.h>

#include "core/codepage.h"
#include "core/text.h"
#include "platform/handles.h"
#include "platform/redirection.h"

namespace zev {

std::wstring OpenProgramPath(const std::wstring& command) {
    std::wstring path;
    for (const wchar_t* extension : {L".EXE", L".COM", L".BAT", L".PIF"}) {
        const std::size_t at = ToUpper(command).find(extension);
        if (at != std::wstring::npos)
            path = command.substr(0, at + 4);
    }
    return Trim(path);
}

std::wstring ReadRequestedExecutionLevel(const std::wstring& programPath) {
    if (programPath.empty())
        return {};
    platform::UniqueModule module(LoadLibraryExW(platform::RedirectedPath(programPath).c_str(), nullptr,
                                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module)
        return {};
    for (const int id : {1, 2, 3}) {
        HRSRC found = FindResourceW(module.get(), MAKEINTRESOURCEW(id), RT_MANIFEST);
        if (!found)
            continue;
        HGLOBAL loaded = LoadResource(module.get(), found);
        const char* data = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
        if (!data)
            continue;
        const std::string text(data, SizeofResource(module.get(), found));
        const std::wstring manifest = AnsiToWide(text);
        const std::size_t element = ToLower(manifest).find(L"requestedexecutionlevel");
        if (element == std::wstring::npos)
            continue;
        const std::size_t level = ToLower(manifest).find(L"level", element + 23);
        if (level == std::wstring::npos)
            continue;
        const std::size_t open = manifest.find_first_of(L"\"'", level);
        if (open == std::wstring::npos)
            continue;
        const std::size_t close = manifest.find(manifest[open], open + 1);
        if (close == std::wstring::npos)
            continue;
        return manifest.substr(open + 1, close - open - 1);
    }
    return {};
}

} // namespace zev
