/*
 * Reads an uninstall definition file, given as lines, into an UninstallDefinition and answers
 * lookups on its key lines. ParseUninstallDefinition walks the lines once, switching section on
 * tag lines such as <PROGRAMINFO> and leaving it on any line that starts with "</". Every other
 * non-empty line goes to the list of the current section. The result exists only when a line
 * starting with kEndLineStart is reached, and the lines after it are ignored. Value searches the
 * program-info pairs before the miscellaneous ones; Values searches only the miscellaneous ones.
 */
#include "uninstall_definition.h"

#include "core/number.h"
#include "core/text.h"

namespace zev::uninstall {

namespace {

enum class Section { None, ProgramInfo, Miscellaneous, Files, Registry, RunPrograms, RemoveProgramFolders };

// Splits at the first colon into a trimmed, upper-cased key and an untrimmed value; e.g. "Version:
// 2.1" gives ("VERSION", " 2.1"), and a line without a colon is all key with an empty value.
std::pair<std::wstring, std::wstring> KeyLine(const std::wstring& line) {
    const std::size_t colon = line.find(L':');
    if (colon == std::wstring::npos)
        return {ToUpper(line), L""};
    return {ToUpper(Trim(line.substr(0, colon))), line.substr(colon + 1)};
}

} // namespace

// The first match wins, program info before miscellaneous; an absent key gives an empty string,
// the same as an empty value.
std::wstring UninstallDefinition::Value(const std::wstring& key) const {
    const std::wstring upper = ToUpper(key);
    for (const auto* list : {&programInfo, &miscellaneous}) {
        for (const auto& [name, value] : *list) {
            if (name == upper)
                return value;
        }
    }
    return {};
}

// Every match in file order, for keys that may repeat.
std::vector<std::wstring> UninstallDefinition::Values(const std::wstring& key) const {
    std::vector<std::wstring> values;
    const std::wstring upper = ToUpper(key);
    for (const auto& [name, value] : miscellaneous) {
        if (name == upper)
            values.push_back(value);
    }
    return values;
}

bool UninstallDefinition::Flag(const std::wstring& key) const {
    // The flag is set when the value's leading number is not zero, so "1" sets it and "0" or an
    // absent key does not.
    return LeadingNumber(Value(key)) != 0.0;
}

std::optional<UninstallDefinition> ParseUninstallDefinition(const std::vector<std::wstring>& lines) {
    UninstallDefinition definition;
    Section section = Section::None;
    // Once kCreatedFoldersMarker is seen, the remaining files-section lines are created folders;
    // the flag stays on for the rest of the file, including any later files section.
    bool afterMarker = false;
    bool complete = false;
    // Set to tasks.back() while a task block is open and cleared at "/TASKSCHEDULERITEM", before
    // any further task can be added.
    TaskRecord* task = nullptr;
    for (const std::wstring& raw : lines) {
        const std::wstring line = Trim(raw);
        const std::wstring upper = ToUpper(line);
        // The end line is checked first, even inside an open task block, so it always ends the
        // parse and marks the file complete.
        if (upper.starts_with(kEndLineStart)) {
            complete = true;
            break;
        }
        if (task) {
            // Inside a task block every trimmed line is kept as it is, empty lines and section
            // tags included.
            if (upper == L"/TASKSCHEDULERITEM")
                task = nullptr;
            else
                task->lines.push_back(line);
            continue;
        }
        if (upper == L"<PROGRAMINFO>") {
            section = Section::ProgramInfo;
            continue;
        }
        if (upper == L"<MISCELLANEOUS>") {
            section = Section::Miscellaneous;
            continue;
        }
        if (upper == L"<UNINSTALLFILES>") {
            section = Section::Files;
            continue;
        }
        if (upper == L"<REGISTRY>") {
            section = Section::Registry;
            continue;
        }
        if (upper == L"<RUNPROGRAMS>") {
            section = Section::RunPrograms;
            continue;
        }
        if (upper == L"<REMOVEPROGRAMFOLDERS>") {
            section = Section::RemoveProgramFolders;
            continue;
        }
        // Any closing tag ends the current section, whatever its name.
        if (upper.starts_with(L"</")) {
            section = Section::None;
            continue;
        }
        if (line.empty())
            continue;
        switch (section) {
        case Section::None:
            // Outside any section, only the two uninstaller lines are kept; 35 is the length of
            // either prefix, and the value keeps its case and any blank after the colon.
            if (upper.starts_with(L"CORRESPONDING_UNINSTALLER_FILENAME:"))
                definition.uninstallerFileName = line.substr(35);
            else if (upper.starts_with(L"CORRESPONDING_UNINSTALLER_FULLPATH:"))
                definition.uninstallerPath = line.substr(35);
            break;
        case Section::ProgramInfo:
            definition.programInfo.push_back(KeyLine(line));
            break;
        case Section::Miscellaneous:
            if (upper.starts_with(L"TASKSCHEDULERITEM:")) {
                // The 18-character prefix is cut off, and the task's name is stored upper-cased.
                definition.tasks.push_back({ToUpper(line.substr(18)), {}});
                task = &definition.tasks.back();
            } else {
                definition.miscellaneous.push_back(KeyLine(line));
            }
            break;
        case Section::Files:
            if (upper == kCreatedFoldersMarker)
                afterMarker = true;
            else if (afterMarker)
                definition.createdFolders.push_back(line);
            else
                definition.files.push_back(line);
            break;
        case Section::Registry:
            definition.registry.push_back(line);
            break;
        case Section::RunPrograms:
            definition.runPrograms.push_back(line);
            break;
        case Section::RemoveProgramFolders:
            definition.removeProgramFolders.push_back(line);
            break;
        }
    }
    // Lines that never reach the end line give no definition, whatever they held.
    if (!complete)
        return std::nullopt;
    return definition;
}

} // namespace zev::uninstall
