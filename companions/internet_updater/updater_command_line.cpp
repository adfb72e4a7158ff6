/*
 * Splits the updater's argument text into its switches and fills an UpdaterArguments. NextSwitch
 * finds the earliest known switch that starts the text or follows a blank, searching an
 * upper-cased copy so switches match in any case. The parser cuts the original text from one
 * switch to the next, so values keep their case and may hold blanks. "/DEV" marks the hand-over
 * file only when no "/URL:" or "/DL:" came with it.
 */
#include "updater_command_line.h"

#include "core/text.h"

namespace zev {

namespace {

constexpr const wchar_t* kSwitches[] = {L"/URL:", L"/DL:", L"/RMODE", L"/DEV", L"/SILENT"};

// Where the next switch begins: at the start of the text or after a blank.
std::size_t NextSwitch(const std::wstring& upper, std::size_t from) {
    std::size_t best = std::wstring::npos;
    for (const wchar_t* name : kSwitches) {
        for (std::size_t at = upper.find(name, from); at != std::wstring::npos;
             at = upper.find(name, at + 1)) {
            // A switch name inside a value, as in "A/DEV", is not preceded by a blank and is
            // passed over.
            if (at == 0 || upper[at - 1] == L' ') {
                best = std::min(best, at);
                break;
            }
        }
    }
    return best;
}

} // namespace

UpdaterArguments ParseUpdaterArguments(const std::wstring& arguments) {
    UpdaterArguments result;
    const std::wstring upper = ToUpper(arguments);
    bool anyOther = false;
    for (std::size_t at = NextSwitch(upper, 0); at != std::wstring::npos;) {
        // Searching from at + 1 skips the switch just found. For "/DL:A B /SILENT", the part is
        // "/DL:A B " and the trimmed name is "A B".
        const std::size_t next = NextSwitch(upper, at + 1);
        const std::wstring part = arguments.substr(at, next == std::wstring::npos ? next : next - at);
        const std::wstring partUpper = ToUpper(part);
        if (partUpper.rfind(L"/URL:", 0) == 0) {
            result.listAddress = Trim(part.substr(5));
            anyOther = true;
        } else if (partUpper.rfind(L"/DL:", 0) == 0) {
            const std::wstring name = Trim(part.substr(4));
            if (!name.empty())
                result.names.push_back(name);
            anyOther = true;
        } else if (partUpper.rfind(L"/RMODE", 0) == 0) {
            result.severalComponents = true;
        } else if (partUpper.rfind(L"/DEV", 0) == 0) {
            result.fromHandOverFile = true;
        } else if (partUpper.rfind(L"/SILENT", 0) == 0) {
            result.unattended = true;
        }
        at = next;
    }
    // "/DEV" after the arguments only says that the program was started elevated.
    if (anyOther)
        result.fromHandOverFile = false;
    return result;
}

} // namespace zev
