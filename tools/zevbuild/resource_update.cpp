/*
 * Writes numbered resources into a program file through one pending update, and reads one back by
 * loading the file as data. Replace calls only queue changes. Commit writes them, and any update
 * left uncommitted is discarded when its holder closes it.
 */
#include "resource_update.h"

namespace zev::build {

ResourceUpdate::ResourceUpdate(const std::wstring& program)
    : update_(BeginUpdateResourceW(program.c_str(), FALSE)) {}

bool ResourceUpdate::Replace(const wchar_t* type, int number, std::string_view bytes) {
    return update_ &&
           UpdateResourceW(update_.get(), type, MAKEINTRESOURCEW(number),
                           MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), const_cast<char*>(bytes.data()),
                           static_cast<DWORD>(bytes.size())) != FALSE;
}

bool ResourceUpdate::Commit() {
    // release() hands the handle to EndUpdateResourceW, so the discarding close never runs
    // afterwards and a second Commit returns false.
    return update_ && EndUpdateResourceW(update_.release(), FALSE) != FALSE;
}

bool ReadProgramResource(const std::wstring& program, const wchar_t* type, int number, std::string& bytes) {
    const platform::UniqueModule module(
        LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module)
        return false;
    // Found as the setup program finds it: by type and number, in any language.
    const HRSRC found = FindResourceW(module.get(), MAKEINTRESOURCEW(number), type);
    const HGLOBAL loaded = found ? LoadResource(module.get(), found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return false;
    bytes.assign(static_cast<const char*>(data), SizeofResource(module.get(), found));
    return true;
}

} // namespace zev::build
