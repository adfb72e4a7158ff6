/*
 * Parses the permission tool's command line into Arguments, or into a message naming the first
 * problem. ParseArguments takes the words as option-value pairs, then checks what the chosen
 * action needs. The -ace and -lst values are split by Parts into letter-keyed pieces and read by
 * ParseAce or ParseList. LogFileOf picks out only the -log value, so that a run whose parse failed
 * can still write its log.
 */
#include "setacl_arguments.h"

#include <vector>

#include "core/argument_words.h"
#include "core/text.h"

namespace zev::setacl {

namespace {

// Keys and part letters are plain ASCII.
wchar_t LowerAscii(wchar_t c) {
    // Only A to Z change; every other character comes back as it was.
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// The "k:value" parts of an -ace or -lst value, separated by ";".
std::vector<std::pair<wchar_t, std::wstring>> Parts(std::wstring_view text) {
    std::vector<std::pair<wchar_t, std::wstring>> parts;
    std::size_t at = 0;
    // For "n:Users; p:read" this gives ('n', "Users") and ('p', "read"). Empty pieces, such as
    // after a trailing ";", are skipped, and an empty text gives an empty list.
    while (at <= text.size()) {
        std::size_t end = text.find(L';', at);
        if (end == std::wstring_view::npos)
            end = text.size();
        const std::wstring part = Trim(text.substr(at, end - at));
        if (!part.empty()) {
            // One piece without a colon in its second place empties the whole result, which both
            // callers then refuse.
            if (part.size() < 2 || part[1] != L':')
                return {};
            // The key letter is lowered here, but the value is kept untrimmed for the caller.
            parts.emplace_back(LowerAscii(part[0]), part.substr(2));
        }
        at = end + 1;
    }
    return parts;
}

} // namespace

std::optional<AceRequest> ParseAce(std::wstring_view text) {
    AceRequest ace;
    const auto parts = Parts(text);
    if (parts.empty())
        return std::nullopt;
    // A key given twice keeps its last value.
    for (const auto& [key, value] : parts) {
        switch (key) {
        case L'n':
            ace.trustee = Trim(value);
            break;
        case L'p':
            ace.permission = ToLower(Trim(value));
            break;
        case L'm':
            ace.mode = ToLower(Trim(value));
            break;
        case L's':
            ace.trusteeIsSid = EqualsNoCase(Trim(value), L"y");
            break;
        case L'w':
            // "w:dacl" is the only place accepted, and a missing "w" means the same.
            if (!EqualsNoCase(Trim(value), L"dacl"))
                return std::nullopt;
            break;
        default:
            return std::nullopt;
        }
    }
    // "n", "p" and "m" are required. "s" is optional and counts only when it is "y".
    if (ace.trustee.empty() || ace.permission.empty() || ace.mode.empty())
        return std::nullopt;
    return ace;
}

std::optional<ListRequest> ParseList(std::wstring_view text) {
    ListRequest list;
    bool sddl = false;
    // No pieces leaves sddl false, so an empty or malformed -lst value is refused below.
    for (const auto& [key, value] : Parts(text)) {
        if (key == L'f') {
            sddl = EqualsNoCase(Trim(value), L"sddl");
        } else if (key == L'w') {
            // For "w:d,o" the DACL and the owner are set. Commas and blanks are allowed as
            // separators.
            for (const wchar_t c : value) {
                switch (LowerAscii(c)) {
                case L'd':
                    list.dacl = true;
                    break;
                case L's':
                    list.sacl = true;
                    break;
                case L'o':
                    list.owner = true;
                    break;
                case L'g':
                    list.group = true;
                    break;
                case L',':
                case L' ':
                    break;
                default:
                    return std::nullopt;
                }
            }
        } else {
            return std::nullopt;
        }
    }
    if (!sddl || !(list.dacl || list.sacl || list.owner || list.group))
        return std::nullopt;
    return list;
}

std::wstring LogFileOf(std::wstring_view commandLine) {
    const std::vector<std::wstring> words = SplitArgumentWords(commandLine);
    // A "-log" in last place has no value and is ignored here, just as ParseArguments refuses it.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (EqualsNoCase(words[i], L"-log"))
            return words[i + 1];
    }
    return {};
}

std::variant<Arguments, std::wstring> ParseArguments(std::wstring_view commandLine) {
    const std::vector<std::wstring> words = SplitArgumentWords(commandLine);
    Arguments a;
    std::wstring ace;
    std::wstring list;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::wstring option = ToLower(words[i]);
        // Every option takes a value, so a word count that is odd fails on the last word.
        if (i + 1 >= words.size())
            return L"The option " + words[i] + L" has no value.";
        // ++i moves past the value, so the unknown-option message below names words[i - 1], the
        // option as written.
        const std::wstring& value = words[++i];
        if (option == L"-on") {
            a.object = value;
        } else if (option == L"-ot") {
            if (EqualsNoCase(value, L"file"))
                a.type = ObjectType::File;
            else if (EqualsNoCase(value, L"reg"))
                a.type = ObjectType::Registry;
            else
                return L"Unknown object type: " + value;
        } else if (option == L"-actn") {
            if (EqualsNoCase(value, L"ace"))
                a.action = Action::Ace;
            else if (EqualsNoCase(value, L"restore"))
                a.action = Action::Restore;
            else if (EqualsNoCase(value, L"list"))
                a.action = Action::List;
            else
                return L"Unknown action: " + value;
        } else if (option == L"-ace") {
            ace = value;
        } else if (option == L"-lst") {
            list = value;
        } else if (option == L"-rec") {
            // Any value other than "no", such as "yes", turns recursion on.
            a.recursive = !EqualsNoCase(value, L"no");
        } else if (option == L"-bckp") {
            a.backupFile = value;
        } else if (option == L"-log") {
            a.logFile = value;
        } else {
            return L"Unknown option: " + words[i - 1];
        }
    }
    if (a.action == Action::None)
        return std::wstring(L"No action was given (-actn ace, restore or list).");
    // A restore skips the -on, -ot, -ace and -lst checks entirely.
    if (a.action == Action::Restore) {
        // The objects and their types come from the backup file.
        if (a.backupFile.empty())
            return std::wstring(L"A restore needs its backup file (-bckp).");
        return a;
    }
    if (a.object.empty())
        return std::wstring(L"No object was given (-on).");
    if (a.type == ObjectType::None)
        return std::wstring(L"No object type was given (-ot file or reg).");
    // A -ace or -lst value given with the other action is kept aside and never checked.
    if (a.action == Action::Ace) {
        const auto request = ParseAce(ace);
        if (!request)
            return L"The access entry is incorrect: " + ace;
        a.ace = *request;
    } else {
        const auto request = ParseList(list);
        if (!request)
            return L"The list format is incorrect: " + list;
        if (a.backupFile.empty())
            return std::wstring(L"A list needs its backup file (-bckp).");
        a.list = *request;
    }
    return a;
}

} // namespace zev::setacl
