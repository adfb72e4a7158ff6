#include "platform/file_copy.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/handles.h"

namespace zev::platform {

namespace {

// A small file is one read and one write. Larger pieces measured slower, not faster: 20 files of 5 MB
// took several times as long in pieces of 1 MB or 256 KB as in pieces of 64 KB.
constexpr std::uint64_t kChunk = 64 * 1024;

// What the system's copy carries over of the source's attributes.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The error of the call that just failed; a call that failed without saying why still fails.
unsigned long LastError() {
    const DWORD error = GetLastError();
    return error != 0 ? error : ERROR_WRITE_FAULT;
}

bool WriteWhole(HANDLE file, const char* data, DWORD length) {
    while (length > 0) {
        DWORD written = 0;
        if (!WriteFile(file, data, length, &written, nullptr) || written == 0)
            return false;
        data += written;
        length -= written;
    }
    return true;
}

// Last-write time and read-only are put on through the open handle once the bytes are in; until then the
// target stays writable, so that a failed copy can still be deleted.
void KeepAttributesAndTime(HANDLE target, const FILE_BASIC_INFO& source, DWORD created) {
    FILE_BASIC_INFO basic{};
    basic.LastWriteTime = source.LastWriteTime;
    if (source.FileAttributes & FILE_ATTRIBUTE_READONLY)
        basic.FileAttributes =
            (created & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL)) | FILE_ATTRIBUTE_READONLY;
    // As with the system's copy, a file system that keeps no times still gets the bytes.
    SetFileInformationByHandle(target, FileBasicInfo, &basic, sizeof basic);
}

} // namespace

FileCopyResult CopyFileData(std::wstring_view source, std::wstring_view target, CopyKeeps keeps) {
    FileCopyResult result;
    // Shared for reading only: a target that names the source itself cannot be opened for writing and
    // emptied.
    UniqueFile in(CreateFileW(LongPath(source).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    // Asked one fact at a time: the question for all of them at once also asks for the file's name,
    // which costs as much as opening it again.
    FILE_BASIC_INFO info;
    LARGE_INTEGER length;
    if (!in || !GetFileInformationByHandleEx(in.get(), FileBasicInfo, &info, sizeof info) ||
        !GetFileSizeEx(in.get(), &length)) {
        result.error = LastError();
        return result;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(length.QuadPart);
    result.sourceSize = size;

    const DWORD kept = keeps == CopyKeeps::AttributesAndTime ? info.FileAttributes & kKeptAttributes : 0;
    const DWORD created = (kept & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)) != 0
                              ? kept & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)
                              : FILE_ATTRIBUTE_NORMAL;
    const std::wstring targetPath = LongPath(target);
    UniqueFile out(CreateFileW(targetPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               created, nullptr));
    if (!out) {
        result.error = LastError();
        return result;
    }

    const std::size_t capacity = static_cast<std::size_t>(std::clamp<std::uint64_t>(size, 1, kChunk));
    const auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    while (result.written < size) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::uint64_t>(size - result.written, capacity));
        DWORD read = 0;
        if (!ReadFile(in.get(), buffer.get(), wanted, &read, nullptr) ||
            !WriteWhole(out.get(), buffer.get(), read)) {
            result.error = LastError();
            out.reset();
            DeleteFileW(targetPath.c_str());
            return result;
        }
        if (read == 0)
            break; // shorter than it was: the caller compares the sizes
        result.written += read;
    }
    if (keeps == CopyKeeps::AttributesAndTime)
        KeepAttributesAndTime(out.get(), info, created);
    return result;
}

} // namespace zev::platform
