#pragma once

#include <windows.h>

#include <string>

#include "run/setup.h"

namespace zev::ui {

// The agreement before a classic install: the text of `file` (a full path), or the definition's
// <DISCLAIMER> text when `file` is empty. Returns when the user chose Install; Cancel and closing
// end the run (code 22), and so does a file that cannot be read (code 26).
void Disclaimer(Setup& setup, HWND owner, const std::wstring& file);

} // namespace zev::ui
