/*
 * Turns stored task blocks into lines for the uninstall definition file, and builds the delete
 * record the uninstaller uses. Blocks are split at CR LF by BlockLines. IsPasswordLine marks a
 * line whose key, the text before the first colon, is "PW" in any case. BlockHasPassword and
 * TaskRecordLines both use these two helpers, so they agree on what counts as a password line.
 */
#include "system/task_records.h"

#include "core/text.h"

namespace zev {

namespace {

bool IsPasswordLine(const std::wstring& line) {
    const std::size_t colon = line.find(L':');
    return colon != std::wstring::npos && EqualsNoCase(Trim(line.substr(0, colon)), L"PW");
}

// Splits only at CR LF, so a lone LF stays inside a line. Text ending in CR LF gives a trailing
// empty line, and empty text gives one empty line.
std::vector<std::wstring> BlockLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(L"\r\n", start);
        lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos)
            return lines;
        start = end + 2;
    }
}

} // namespace

std::wstring UninstallDeleteBlock(bool impersonating, const std::wstring& name, const std::wstring& folder) {
    return std::wstring(impersonating ? L"NADoWhere:NON-ADMIN" : L"NADoWhere:ADMIN") + L"\r\nTaskName:" +
           name + L"\r\nTaskFolder:" + folder;
}

bool BlockHasPassword(const std::wstring& text) {
    for (const std::wstring& line : BlockLines(text)) {
        if (!IsPasswordLine(line))
            continue;
        std::wstring value = line.substr(line.find(L':') + 1);
        // Quotes are removed before the check, so a line such as PW:"" counts as having no
        // password.
        std::erase(value, L'"');
        if (!Trim(value).empty())
            return true;
    }
    return false;
}

std::vector<std::wstring> TaskRecordLines(const std::vector<TaskRecordItem>& records, int osMajor) {
    std::vector<std::wstring> lines;
    if (osMajor <= 5)
        return lines;
    for (const TaskRecordItem& record : records) {
        lines.push_back(L"");
        lines.push_back(L"TASKSCHEDULERITEM:" + ToUpper(Trim(record.kind)));
        // A password never goes into the file, which any administrator can read.
        for (const std::wstring& line : BlockLines(record.text))
            if (!IsPasswordLine(line))
                lines.push_back(line);
        lines.push_back(L"/TASKSCHEDULERITEM");
    }
    return lines;
}

} // namespace zev
