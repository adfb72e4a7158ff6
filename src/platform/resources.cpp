#include "platform/resources.h"

namespace zev::platform {

std::optional<std::string_view> ResourceBytes(const wchar_t* type, int number) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(number), type);
    if (!found)
        return std::nullopt;
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded)
        return std::nullopt;
    const void* data = LockResource(loaded);
    const DWORD size = SizeofResource(module, found);
    if (!data && size > 0)
        return std::nullopt;
    return std::string_view(static_cast<const char*>(data), size);
}

bool ResourceExists(const wchar_t* type, int number) {
    return ResourceBytes(type, number).has_value();
}

std::wstring LoadTableString(int id) {
    const wchar_t* text = nullptr;
    // With a zero buffer size the call hands out a pointer into the resource itself.
    const int length = LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(id),
                                   reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr)
        return {};
    return std::wstring(text, static_cast<std::size_t>(length));
}

} // namespace zev::platform
