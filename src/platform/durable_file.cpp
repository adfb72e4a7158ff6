/*
 * Thin wrappers over Win32 file calls that create a record file, flush it and copy one file over
 * another, each passing paths through LongPath.
 */
#include "platform/durable_file.h"

#include <windows.h>

#include <string>

#include "platform/file_system.h"

namespace zev::platform {

UniqueFile CreateRecordFile(std::wstring_view path) {
    return UniqueFile(CreateFileW(LongPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool FlushToDisk(const UniqueFile& file) {
    return FlushFileBuffers(file.get()) != FALSE;
}

bool CopyFileOver(std::wstring_view from, std::wstring_view to) {
    ClearAttributes(to);
    // FALSE lets the copy replace an existing target.
    return CopyFileW(LongPath(from).c_str(), LongPath(to).c_str(), FALSE) != FALSE;
}

} // namespace zev::platform
