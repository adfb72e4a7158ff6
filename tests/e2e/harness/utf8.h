#pragma once

#include <string>

namespace zev::test {

// UTF-8 bytes of a text (for messages and for files that programs under test write), and back.
std::string Utf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& bytes);

} // namespace zev::test
