#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zev {

inline constexpr wchar_t kUninstallKeyBase[] = L"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\";

// A path in double quotes, as every command line we build carries it.
std::wstring Quoted(std::wstring_view path);

// The uninstaller's command line: the quoted uninstaller and the quoted uninstall definition file.
std::wstring UninstallCommand(std::wstring_view uninstallerPath, std::wstring_view definitionPath);

// What the registration records.
struct RegistrationFacts {
    std::wstring name;
    std::wstring version;        // as stored: one leading space when not empty
    bool patch = false;          // a patch package applied as a patch
    std::wstring patchedVersion; // the name and version of what the patch updates
    std::wstring uninstallerPath;
    std::wstring definitionPath;
    std::wstring arpIcon;
    std::wstring publisher;
    std::wstring publisherUrl;
    std::wstring supportUrl;
    std::uint64_t installedKilobytes = 0;
    std::wstring programFolder;
};

// One value of the registration: text (REG_SZ, or REG_EXPAND_SZ by the "%" rule) or a number.
struct RegistrationValue {
    std::wstring name;
    std::variant<std::wstring, std::uint32_t> data;
};

// The values in the order they are written.
std::vector<RegistrationValue> RegistrationValues(const RegistrationFacts& facts);

// The command line of an earlier registration's UninstallString, quoted or not.
struct RegisteredUninstall {
    std::wstring command; // the uninstaller program, without quotes
    std::wstring file;    // what follows it: the uninstall definition file, without quotes
    std::wstring folder;  // the definition file's folder; empty when the file is not a ".DAT"
};
// Empty when the text names no ".EXE".
std::optional<RegisteredUninstall> ParseUninstallString(std::wstring_view text);

} // namespace zev
