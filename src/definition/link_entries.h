#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// True for a target that is a web address ("HTTP..." or "WWW.", any case).
bool IsWebTarget(std::wstring_view target);

// One <LINKS> line; empty when it lacks "<LOCATION>" or "<NAME>" after it.
std::optional<LinkEntry> ParseLinkLine(std::wstring_view line);

std::vector<LinkEntry> ParseLinks(std::span<const std::wstring> lines);

} // namespace zev
