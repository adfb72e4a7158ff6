#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zev::setacl {

enum class ObjectType { None, File, Registry };
enum class Action { None, Ace, Restore, List };

// What "-ace" asks for: "n:<trustee>;p:<permission>;m:<mode>;s:<n|y>;w:dacl".
struct AceRequest {
    std::wstring trustee;
    std::wstring permission; // full, read, read_ex, write, change, list_folder, ...
    std::wstring mode;       // set, grant, deny, revoke
    bool trusteeIsSid = false;
};

// What "-lst" asks to save: "f:sddl;w:<letters>" with d (DACL), s (SACL), o (owner), g (group).
struct ListRequest {
    bool dacl = false;
    bool sacl = false;
    bool owner = false;
    bool group = false;
};

struct Arguments {
    std::wstring object;
    ObjectType type = ObjectType::None;
    Action action = Action::None;
    AceRequest ace;
    ListRequest list;
    bool recursive = false; // "-rec" with anything but "no"
    std::wstring backupFile;
    std::wstring logFile;
};

// The tool's whole command line (without the program). An error names what is wrong, for the log.
std::variant<Arguments, std::wstring> ParseArguments(std::wstring_view commandLine);

// The "-log" file of a command line, also when the rest of it is wrong; empty when none is named.
std::wstring LogFileOf(std::wstring_view commandLine);

std::optional<AceRequest> ParseAce(std::wstring_view text);
std::optional<ListRequest> ParseList(std::wstring_view text);

} // namespace zev::setacl
