#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handles.h"

namespace zev::platform {

// The path in the form the system calls get: mapped by the file-system redirection state, then with
// the prefix that lifts the classic length limit ("\\?\C:\..." or "\\?\UNC\server\..."); relative
// paths keep their form.
std::wstring LongPath(std::wstring_view path);

// True when the path (a file or a folder, or a pattern with * or ?) exists. Errors count as "no".
bool FileExists(std::wstring_view path);
// True when the path is an existing folder.
bool FolderExists(std::wstring_view path);

// The names of the files a pattern ("C:\Folder\*.dll") finds, hidden, system and read-only ones
// included; folders are left out.
std::vector<std::wstring> ListFileNames(std::wstring_view pattern);

// Attributes, or empty when they cannot be read.
std::optional<std::uint32_t> FileAttributes(std::wstring_view path);
bool SetAttributes(std::wstring_view path, std::uint32_t attributes);
// Normal attributes (nothing read-only or hidden), and hidden with read-only.
bool ClearAttributes(std::wstring_view path);
bool MakeHiddenReadOnly(std::wstring_view path);

std::optional<std::string> ReadFileBytes(std::wstring_view path);
// The lines of a text file in the ANSI code page (CR LF, CR or LF ends a line); empty when it cannot be
// read.
std::optional<std::vector<std::wstring>> ReadTextFileLines(std::wstring_view path);
// Writes the whole file, replacing what was there; false on any failure.
bool WriteFileBytes(std::wstring_view path, std::string_view bytes);
// Writes all of `bytes` at the file's position; false when any part was not written.
bool WriteAll(const UniqueFile& file, std::string_view bytes);
// Replaces the whole content of an open file with `bytes`; later writes follow them.
bool RewriteAll(const UniqueFile& file, std::string_view bytes);
// Adds a line (with its line end) to a text file kept open for reading and writing: ANSI while the file
// is ANSI and the line fits the code page; otherwise the file, what it holds included, becomes UTF-8
// after its mark, so that no character turns into "?".
bool AppendTextLine(const UniqueFile& file, std::wstring_view line);
bool DeleteFilePath(std::wstring_view path);
bool CreateFolder(std::wstring_view path);
bool RemoveFolder(std::wstring_view path);

// True when a folder and a file can be made inside `path` (a missing folder is made for the test and
// removed again).
bool IsFolderWritable(std::wstring_view path);

std::wstring CurrentFolder();
bool SetCurrentFolder(std::wstring_view path);

// A path the system can start a program from: the path itself, or its short (8.3) form when the path
// passes MAX_PATH, which program starts do not take (the path itself when there is no short form).
std::wstring StartablePath(std::wstring_view path);

// True when both paths name one existing file or folder, whatever their form (a short 8.3 name, a long
// one, another case).
bool SameFile(std::wstring_view a, std::wstring_view b);

// Full path of the running program file, and its folder.
std::wstring ProgramPath();
std::wstring ProgramFolder();

// The folder part of a path (without trailing backslash) and the name part.
std::wstring FolderOf(std::wstring_view path);
std::wstring NameOf(std::wstring_view path);

} // namespace zev::platform
