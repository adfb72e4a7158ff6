#include "harness/machine.h"

#include "core/codepage.h"
#include "core/text.h"
#include "harness/environment.h"
#include "platform/file_system.h"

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
    return AnsiToWide(*bytes);
}

std::optional<std::wstring> ReturnErrorText() {
    auto text = ReadAnsiFile(ReturnErrorPath());
    if (text && EndsWith(*text, L"\r\n"))
        text->resize(text->size() - 2);
    return text;
}

void DeleteReturnError() {
    platform::DeleteFilePath(ReturnErrorPath());
}

} // namespace zev::test
