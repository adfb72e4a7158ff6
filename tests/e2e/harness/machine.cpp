/*
 * Reads back what setup programs leave on the machine: the error text a silent run writes to a
 * fixed file in the temporary folder, text files decoded by TextFromFileBytes, the deletions
 * queued for the next restart in the Session Manager's PendingFileRenameOperations value, and the
 * plain files of a folder. ReturnErrorText and DeleteReturnError share one path, so deleting the
 * file before a run keeps an older file from being read as that run's result.
 */
#include "harness/machine.h"

#include <windows.h>

#include "core/codepage.h"
#include "core/text.h"
#include "harness/environment.h"
#include "platform/file_system.h"
#include "platform/registry.h"

namespace zev::test {

namespace {

std::wstring ReturnErrorPath() {
    return JoinPath(TempFolder(), L"zevreturnerror.dat");
}

} // namespace

std::optional<std::wstring> ReadAnsiFile(const std::wstring& path) {
    const auto bytes = platform::ReadFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return TextFromFileBytes(*bytes);
}

std::optional<std::wstring> ReturnErrorText() {
    auto text = ReadAnsiFile(ReturnErrorPath());
    // Only one trailing CR LF is cut, so "Disk full\r\n" becomes "Disk full" and a text without a
    // line end is returned unchanged.
    if (text && EndsWith(*text, L"\r\n"))
        text->resize(text->size() - 2);
    return text;
}

void DeleteReturnError() {
    platform::DeleteFilePath(ReturnErrorPath());
}

std::vector<std::wstring> PendingDeletions() {
    const auto value = platform::ReadRegistryValue(HKEY_LOCAL_MACHINE,
                                                   L"SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                                                   L"PendingFileRenameOperations", RegistryView::View64);
    std::vector<std::wstring> deletions;
    if (!value || value->type != REG_MULTI_SZ)
        return deletions;
    // Pairs of source and target; an empty target deletes the source.
    std::vector<std::wstring> strings;
    std::wstring current;
    // The value's data is raw bytes of UTF-16LE text, so each pair is joined low byte first; an
    // odd last byte is skipped.
    for (std::size_t i = 0; i + 1 < value->data.size(); i += 2) {
        // For example the bytes 0x41 0x00 give L'A'.
        const wchar_t c = static_cast<wchar_t>(value->data[i] | (value->data[i + 1] << 8));
        if (c != L'\0') {
            current += c;
            continue;
        }
        // Each NUL ends one string, so the list's closing double NUL adds a trailing empty string,
        // and characters after the last NUL are dropped.
        strings.push_back(current);
        current.clear();
    }
    for (std::size_t i = 0; i + 1 < strings.size(); i += 2) {
        if (!strings[i + 1].empty() || strings[i].empty())
            continue;
        std::wstring path = strings[i];
        if (path.starts_with(L"\\??\\"))
            path.erase(0, 4);
        deletions.push_back(path);
    }
    return deletions;
}

std::vector<std::wstring> FileNamesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    // The "." and ".." entries carry the directory attribute, so the attribute test below drops
    // them along with subfolders.
    platform::UniqueFind find(FindFirstFileW(JoinPath(folder, L"*").c_str(), &data));
    if (!find)
        return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(data.cFileName);
    } while (FindNextFileW(find.get(), &data));
    return names;
}

} // namespace zev::test
