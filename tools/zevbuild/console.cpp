/*
 * Writes text to the standard output or error output: as UTF-16 when the handle is a console, and
 * otherwise as bytes in the console output code page. Write failures are ignored. It also turns
 * system error numbers into messages trimmed to fit inside a longer line.
 */
#include "console.h"

#include <windows.h>

#include <memory>
#include <string>

namespace zev::build {

namespace {

// FormatMessageW with FORMAT_MESSAGE_ALLOCATE_BUFFER allocates the text, which must be released
// with LocalFree.
struct LocalMemoryFree {
    void operator()(wchar_t* memory) const { LocalFree(memory); }
};

void WriteTo(DWORD which, std::wstring_view text) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty())
        return;
    DWORD mode = 0;
    DWORD written = 0;
    // GetConsoleMode succeeds only on a console handle; a redirected file or pipe fails here and
    // takes the byte path below.
    if (GetConsoleMode(handle, &mode)) {
        WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    // GetConsoleOutputCP returns 0 when the process has no console; the ANSI code page is used
    // then.
    const UINT codePage = GetConsoleOutputCP() != 0 ? GetConsoleOutputCP() : CP_ACP;
    const int size = static_cast<int>(text.size());
    // The first call only measures the needed byte count, and the second fills a buffer of exactly
    // that size.
    const int needed = WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return;
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), size, bytes.data(), needed, nullptr, nullptr);
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

} // namespace

void WriteOutput(std::wstring_view text) {
    WriteTo(STD_OUTPUT_HANDLE, text);
}

void WriteErrorOutput(std::wstring_view text) {
    WriteTo(STD_ERROR_HANDLE, text);
}

std::wstring SystemMessage(unsigned long error) {
    wchar_t* raw = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<LPWSTR>(&raw), 0, nullptr);
    // The buffer is owned from here on, whatever the outcome; a null pointer is simply not freed.
    const std::unique_ptr<wchar_t, LocalMemoryFree> buffer(raw);
    std::wstring message = length > 0 && buffer ? std::wstring(buffer.get(), length) : std::wstring();
    // Trailing CR, LF, spaces and periods go, so "Access is denied.\r\n" becomes "Access is
    // denied" and fits after "cannot read X: ".
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    return message.empty() ? L"error " + std::to_wstring(error) : message;
}

} // namespace zev::build
