#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zev::uninstall {

// A scheduled-task block recorded by the install.
struct TaskRecord {
    std::wstring kind;
    std::vector<std::wstring> lines;
};

// What an uninstall definition file records, section by section.
struct UninstallDefinition {
    std::wstring uninstallerFileName;
    std::wstring uninstallerPath;

    // <PROGRAMINFO> and <MISCELLANEOUS> key lines ("KEY:value"), keys upper-cased, in file order.
    std::vector<std::pair<std::wstring, std::wstring>> programInfo;
    std::vector<std::pair<std::wstring, std::wstring>> miscellaneous;
    std::vector<TaskRecord> tasks;

    std::vector<std::wstring> files;          // <UNINSTALLFILES> before the created-folders marker
    std::vector<std::wstring> createdFolders; // after the marker, deepest first
    std::vector<std::wstring> registry;       // <REGISTRY> statements in file order
    std::vector<std::wstring> runPrograms;
    std::vector<std::wstring> removeProgramFolders;

    // The value of a <PROGRAMINFO> key, then of a <MISCELLANEOUS> key; empty when absent.
    std::wstring Value(const std::wstring& key) const;
    // All values of a repeated <MISCELLANEOUS> key (MODIFYRIGHTS, ACLCUSTOMLINE).
    std::vector<std::wstring> Values(const std::wstring& key) const;
    bool Flag(const std::wstring& key) const;
};

inline constexpr wchar_t kCreatedFoldersMarker[] = L"--SETUPCREATEDFOLDERSFLAG--";
inline constexpr wchar_t kEndLineStart[] = L"*****END OF UNINSTALL DEFINITION FILE FOR";

// Reads the lines of an uninstall definition file. A file without its end line (cut short, or not an
// uninstall definition at all) gives nothing, so that nothing is removed on its word.
std::optional<UninstallDefinition> ParseUninstallDefinition(const std::vector<std::wstring>& lines);

} // namespace zev::uninstall
