#pragma once

#include <string>

namespace zev {

// Case mapping that keeps every character in its place. The Windows build asks the system (as the
// rest of Windows does when it compares names); the native build maps Latin, Greek and Cyrillic.
void UpperCaseInPlace(std::wstring& text);
void LowerCaseInPlace(std::wstring& text);

} // namespace zev
