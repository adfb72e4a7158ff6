#pragma once

#include <string>

namespace zev {

// The target that stands for the installed uninstaller.
inline constexpr wchar_t kUninstallProgramToken[] = L"<UNINSTALLPROGRAM>";

// One shortcut of <LINKS>.
struct LinkEntry {
    std::wstring target;   // program, file or web address, or "<UNINSTALLPROGRAM>"
    std::wstring location; // a location keyword with an optional sub-path, or a folder
    std::wstring name;     // file name without extension; also the description
    std::wstring arguments;
    std::wstring iconFile;           // the target by default; empty for web addresses
    std::wstring iconIndex;          // "0" by default; empty for web addresses
    std::wstring windowState = L"5"; // "5" normal, "3" maximised, "7" minimised
    bool noUac = false;              // "<NOUAC>": started through a scheduled task
};

} // namespace zev
