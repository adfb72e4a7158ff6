/*
 * Wraps the Win32 file calls the program uses, and every path goes through LongPath first so that
 * redirection and the long-path prefix are handled in one place. Existence and attribute checks,
 * whole-file reads and writes, folder creation and removal, and path splitting each take a single
 * call. The text helpers decode ANSI through the code-page routines and split lines themselves.
 * Handles are held by UniqueFile and UniqueFind, so each return path closes them. AppendTextLine
 * works on a handle the caller keeps open and moves that handle's file position.
 */
#include "platform/file_system.h"

#include <windows.h>

#include <utility>

#include "core/codepage.h"
#include "platform/handles.h"
#include "platform/redirection.h"

namespace zev::platform {

std::wstring LongPath(std::wstring_view original) {
    // Redirection runs first, so the prefix checks below see the path the system will actually
    // open.
    const std::wstring redirected = RedirectedPath(original);
    const std::wstring_view path = redirected;
    // A path that already has the prefix is never given a second one.
    if (path.starts_with(L"\\\\?\\"))
        return std::wstring(path);
    // A network path swaps its two leading backslashes for the UNC form: \\server\share\x becomes
    // \\?\UNC\server\share\x.
    if (path.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + std::wstring(path.substr(2));
    // Only a drive letter followed by a separator counts as absolute; C:foo is relative to that
    // drive's current folder and reaches the end unchanged.
    if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) {
        // The prefix turns off the system's own clean-up of "." and ".." parts: do it first.
        std::wstring full(MAX_PATH, L'\0');
        DWORD length =
            GetFullPathNameW(redirected.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        // When the buffer is too small, the call returns the size needed with the terminator
        // included, so the second call with that size returns the length without it.
        if (length >= full.size()) {
            full.resize(length);
            length = GetFullPathNameW(redirected.c_str(), length, full.data(), nullptr);
        }
        full.resize(length);
        // A length of 0 means the call failed, and the redirected path is then prefixed as it is.
        // For example, C:\a\..\b becomes \\?\C:\b.
        return L"\\\\?\\" + (length > 0 ? full : redirected);
    }
    // Relative paths and other forms get no prefix, because the prefix only works with a full
    // path.
    return std::wstring(path);
}

std::optional<std::uint32_t> FileAttributes(std::wstring_view path) {
    if (path.empty())
        return std::nullopt;
    const DWORD attributes = GetFileAttributesW(LongPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    return attributes;
}

bool SetAttributes(std::wstring_view path, std::uint32_t attributes) {
    return SetFileAttributesW(LongPath(path).c_str(), attributes) != FALSE;
}

bool ClearAttributes(std::wstring_view path) {
    return SetAttributes(path, FILE_ATTRIBUTE_NORMAL);
}

bool MakeHiddenReadOnly(std::wstring_view path) {
    return SetAttributes(path, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
}

bool FileExists(std::wstring_view path) {
    if (path.empty())
        return false;
    // A name with * or ? is a pattern, which attribute reads do not accept; it exists when the
    // search finds at least one entry, file or folder.
    if (path.find_first_of(L"*?") != std::wstring_view::npos) {
        WIN32_FIND_DATAW data;
        UniqueFind find(FindFirstFileW(LongPath(path).c_str(), &data));
        return static_cast<bool>(find);
    }
    return FileAttributes(path).has_value();
}

std::vector<std::wstring> ListFileNames(std::wstring_view pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    UniqueFind find(FindFirstFileW(LongPath(pattern).c_str(), &data));
    if (!find)
        return names;
    // FindFirstFileW has already filled data with the first entry, so the loop tests that entry
    // before fetching the next.
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.push_back(data.cFileName);
    } while (FindNextFileW(find.get(), &data));
    return names;
}

bool FolderExists(std::wstring_view path) {
    const auto attributes = FileAttributes(path);
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

namespace {

// The whole content of an open file, read from its start.
std::optional<std::string> ReadOpenFile(const UniqueFile& file) {
    LARGE_INTEGER size;
    LARGE_INTEGER start{};
    // Files over 0x7FFFFFFF bytes are refused so that the size fits both std::string and the DWORD
    // counts of ReadFile. The pointer is rewound because the handle may already have been read or
    // written.
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7FFFFFFF ||
        !SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN))
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read,
                      nullptr))
            return std::nullopt;
        // A read of 0 bytes ends the loop instead of spinning, and the resize below keeps only the
        // bytes that actually came.
        if (read == 0)
            break;
        done += read;
    }
    bytes.resize(done);
    return bytes;
}

} // namespace

std::optional<std::string> ReadFileBytes(std::wstring_view path) {
    UniqueFile file(CreateFileW(LongPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return std::nullopt;
    return ReadOpenFile(file);
}

std::optional<std::vector<std::wstring>> ReadTextFileLines(std::wstring_view path) {
    const auto bytes = ReadFileBytes(path);
    if (!bytes)
        return std::nullopt;
    const std::wstring text = AnsiToWide(*bytes);
    std::vector<std::wstring> lines;
    std::wstring line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' || text[i] == L'\n') {
            // CR LF counts as one line end, and a lone CR or LF each ends a line, so "a\r\n\r\nb"
            // gives a, an empty line and b.
            if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line.push_back(text[i]);
        }
    }
    // A last line without its own end is still kept, while a final line end adds no empty line:
    // "a\nb\n" gives two lines.
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

bool WriteFileBytes(std::wstring_view path, std::string_view bytes) {
    // CREATE_ALWAYS empties an existing file, and sharing mode 0 keeps others out while it is
    // written.
    UniqueFile file(CreateFileW(LongPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    return WriteAll(file, bytes);
}

bool WriteAll(const UniqueFile& file, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        // A write that reports success with 0 bytes counts as a failure, so the loop cannot spin
        // forever.
        if (!WriteFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                       nullptr) ||
            written == 0)
            return false;
        done += written;
    }
    return true;
}

bool RewriteAll(const UniqueFile& file, std::string_view bytes) {
    LARGE_INTEGER start{};
    // SetEndOfFile cuts off the old tail when the new content is shorter, and the position is left
    // just after the new bytes.
    return SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) && WriteAll(file, bytes) &&
           SetEndOfFile(file.get());
}

bool AppendTextLine(const UniqueFile& file, std::wstring_view line) {
    // Only the start tells the encoding; the whole file is read only when it must change.
    std::string start(kUtf8Mark.size(), '\0');
    DWORD read = 0;
    LARGE_INTEGER zero{};
    // The handle needs read access as well as write; the first bytes are read from the start
    // whatever the position was.
    if (!SetFilePointerEx(file.get(), zero, nullptr, FILE_BEGIN) ||
        !ReadFile(file.get(), start.data(), static_cast<DWORD>(start.size()), &read, nullptr))
        return false;
    // A file shorter than the mark reads fewer bytes and so cannot match it.
    start.resize(read);
    std::string bytes;
    if (start == kUtf8Mark) {
        bytes = WideToUtf8(line);
    } else if (auto ansi = ExactAnsi(line)) {
        bytes = std::move(*ansi);
    } else {
        // The existing ANSI content is decoded and written back as UTF-8 after the mark, so old
        // and new lines share one encoding. A failure here returns false without appending the
        // line.
        const std::optional<std::string> content = ReadOpenFile(file);
        if (!content || !RewriteAll(file, std::string(kUtf8Mark) + WideToUtf8(AnsiToWide(*content))))
            return false;
        bytes = WideToUtf8(line);
    }
    // The write always goes at the end, whichever branch produced the bytes.
    return SetFilePointerEx(file.get(), zero, nullptr, FILE_END) && WriteAll(file, bytes);
}

bool DeleteFilePath(std::wstring_view path) {
    return DeleteFileW(LongPath(path).c_str()) != FALSE;
}

bool CreateFolder(std::wstring_view path) {
    return CreateDirectoryW(LongPath(path).c_str(), nullptr) != FALSE;
}

bool RemoveFolder(std::wstring_view path) {
    return RemoveDirectoryW(LongPath(path).c_str()) != FALSE;
}

bool IsFolderWritable(std::wstring_view path) {
    const std::wstring folder(path);
    // A missing folder is made only for the test, and created records this so the folder is
    // removed again at the end; a folder that already existed is never removed.
    const bool created = !FolderExists(folder) && CreateFolder(folder);
    const std::wstring testFolder = folder + (folder.ends_with(L"\\") ? L"" : L"\\") + L"1928283Test";
    const std::wstring testFile = testFolder + L"\\kdjkfjpop76.dat";
    // Leftovers from an earlier test are cleared first, so CreateFolder below does not fail on a
    // folder that is already there.
    DeleteFilePath(testFile);
    RemoveFolder(testFolder);
    // Each step runs only when the one before it succeeded, so ok is true only when making and
    // deleting both the folder and the file all worked.
    const bool ok = CreateFolder(testFolder) && WriteFileBytes(testFile, "H\r\n") &&
                    DeleteFilePath(testFile) && RemoveFolder(testFolder);
    // After a failure, whatever was made is removed; calls on parts that were never made simply
    // fail.
    if (!ok) {
        DeleteFilePath(testFile);
        RemoveFolder(testFolder);
    }
    if (created)
        RemoveFolder(folder);
    return ok;
}

std::wstring CurrentFolder() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        // When the buffer is too small, GetCurrentDirectoryW returns the size needed with the
        // terminator included, so the loop grows the buffer and calls again. A return of 0 means
        // failure.
        const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(length);
    }
}

bool SetCurrentFolder(std::wstring_view path) {
    return SetCurrentDirectoryW(std::wstring(path).c_str()) != FALSE;
}

std::wstring StartablePath(std::wstring_view path) {
    // Paths shorter than MAX_PATH are returned as given.
    if (path.size() < MAX_PATH)
        return std::wstring(path);
    const std::wstring full = LongPath(path);
    std::wstring shortPath(full.size() + 1, L'\0');
    const DWORD length =
        GetShortPathNameW(full.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
    // A length of 0, or one that does not fit the buffer, means no short form was obtained, and
    // the path comes back unchanged.
    if (length == 0 || length >= shortPath.size())
        return std::wstring(path);
    shortPath.resize(length);
    // The prefix LongPath added is removed, since program starts take the classic form.
    if (shortPath.starts_with(L"\\\\?\\"))
        shortPath.erase(0, 4);
    // The short form is used only when it is below MAX_PATH.
    return shortPath.size() < MAX_PATH ? shortPath : std::wstring(path);
}

bool SameFile(std::wstring_view a, std::wstring_view b) {
    BY_HANDLE_FILE_INFORMATION info[2] = {};
    const std::wstring_view paths[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        // Access 0 asks only for the file's identity, and FILE_FLAG_BACKUP_SEMANTICS lets folders
        // open too. Full sharing keeps files that others hold open from failing the check.
        const UniqueFile file(CreateFileW(LongPath(paths[i]).c_str(), 0,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!file || !GetFileInformationByHandle(file.get(), &info[i]))
            return false;
    }
    // The volume serial number and file index together identify the object, so a short name and
    // its long form match.
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

std::wstring ProgramPath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        // When the name does not fit, GetModuleFileNameW truncates it and returns the buffer size,
        // so length equal to size means grow: 260, then 520, and so on.
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring ProgramFolder() {
    return FolderOf(ProgramPath());
}

std::wstring FolderOf(std::wstring_view path) {
    const std::size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring_view::npos)
        return {};
    // A drive root keeps its backslash ("C:\"), as the system reports it.
    if (slash == 2 && path.size() > 1 && path[1] == L':')
        return std::wstring(path.substr(0, 3));
    return std::wstring(path.substr(0, slash));
}

std::wstring NameOf(std::wstring_view path) {
    const std::size_t slash = path.find_last_of(L'\\');
    // Without a backslash, the whole path is the name.
    return std::wstring(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

} // namespace zev::platform
