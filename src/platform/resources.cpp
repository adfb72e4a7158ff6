/*
 * Finds resources of a module by type and integer number and hands back views over their bytes as
 * mapped in that module. ResourceBytes looks in the running program, whose image stays loaded, so
 * its views stay usable. ManifestOfProgram maps another file only for its resources and copies the
 * manifest out before that mapping is released. LoadTableString reads the string table through a
 * pointer into the resource rather than a copied buffer.
 */
#include "platform/resources.h"

#include "platform/handles.h"
#include "platform/redirection.h"

namespace zev::platform {

namespace {

std::optional<std::string_view> ModuleResource(HMODULE module, const wchar_t* type, int number) {
    // MAKEINTRESOURCEW turns the number into a resource id instead of a name.
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(number), type);
    if (!found)
        return std::nullopt;
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded)
        return std::nullopt;
    const void* data = LockResource(loaded);
    const DWORD size = SizeofResource(module, found);
    // A zero-size resource may give a null pointer and still comes back as an empty view.
    if (!data && size > 0)
        return std::nullopt;
    // The view points into the module's mapped image and is usable only while that module stays
    // loaded.
    return std::string_view(static_cast<const char*>(data), size);
}

} // namespace

std::optional<std::string_view> ResourceBytes(const wchar_t* type, int number) {
    return ModuleResource(GetModuleHandleW(nullptr), type, number);
}

std::optional<UnpackedBlob> PackedResourceBytes(const wchar_t* type, int number) {
    const auto packed = ResourceBytes(type, number);
    if (!packed)
        return std::nullopt;
    return UnpackBlob(*packed);
}

std::optional<std::string> ManifestOfProgram(const std::wstring& path) {
    // Mapped as an image resource only: the program is never prepared to run and no library it names is
    // loaded.
    UniqueModule module(LoadLibraryExW(RedirectedPath(path).c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    // The path goes through RedirectedPath, so with redirection on, the file is looked up in the
    // view the system would show this thread.
    if (!module)
        return std::nullopt;
    const auto bytes = ModuleResource(module.get(), RT_MANIFEST, 1);
    if (!bytes)
        return std::nullopt;
    // Copied into a string because `module` is released when the function returns, which
    // invalidates the view.
    return std::string(*bytes);
}

bool ResourceExists(const wchar_t* type, int number) {
    return ResourceBytes(type, number).has_value();
}

std::wstring LoadTableString(int id) {
    const wchar_t* text = nullptr;
    // With a zero buffer size the call hands out a pointer into the resource itself.
    const int length =
        LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&text), 0);
    // The returned length counts characters. Table strings need not end in a NUL, so the length,
    // not a terminator, bounds the copy.
    if (length <= 0 || text == nullptr)
        return {};
    return std::wstring(text, static_cast<std::size_t>(length));
}

} // namespace zev::platform
