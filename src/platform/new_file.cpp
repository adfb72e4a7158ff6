/*
 * Writes files without overwriting. Creation fails when the path exists, and a finished
 * replacement is moved over its target in one step.
 */
#include "platform/new_file.h"

#include <windows.h>

#include "platform/file_system.h"
#include "platform/handles.h"

namespace zev::platform {

UniqueFile CreateNewFile(std::wstring_view path) {
    // CREATE_NEW fails when the file exists, and sharing 0 keeps others from opening it while it
    // is held.
    return UniqueFile(CreateFileW(LongPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool WriteNewFile(std::wstring_view path, std::string_view bytes) {
    const UniqueFile file = CreateNewFile(path);
    if (!file)
        return false;
    DWORD written = 0;
    return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

bool ReplaceWith(std::wstring_view target, std::wstring_view replacement) {
    // WRITE_THROUGH returns only after the move has reached the disk.
    return MoveFileExW(LongPath(replacement).c_str(), LongPath(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

} // namespace zev::platform
