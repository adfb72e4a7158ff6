/*
 * Turns links marked noUac into elevated scheduled-task items and rewrites those links to start
 * through an intermediary. AddNoUacHelperItems appends one CREATE item per group of links that
 * start the same way, recording 1-based link positions in linkSlots, and builds its text with
 * HelperTaskBlock from NoUacProgramOf. RetargetNoUacLink then points a link at the intermediary in
 * the program folder, naming its helper task. A target equal to the uninstall token is replaced by
 * the uninstaller and its quoted definition path.
 */
#include "system/no_uac_tasks.h"

#include <algorithm>

#include "core/text.h"

namespace zev {

namespace {

// Matches the uninstall token, ignoring surrounding blanks and letter case.
bool IsUninstallerToken(const std::wstring& text) {
    return EqualsNoCase(Trim(text), kUninstallProgramToken);
}

// Two links start the same thing the same way (the place of the link does not matter).
bool SameStart(const LinkEntry& a, const LinkEntry& b) {
    return EqualsNoCase(a.name, b.name) && EqualsNoCase(a.target, b.target) &&
           EqualsNoCase(a.arguments, b.arguments) && EqualsNoCase(a.iconFile, b.iconFile) &&
           EqualsNoCase(a.iconIndex, b.iconIndex) && EqualsNoCase(a.windowState, b.windowState);
}

std::wstring Quoted(const std::wstring& path) {
    return L"\"" + path + L"\"";
}

} // namespace

NoUacProgram NoUacProgramOf(const LinkEntry& link, const NoUacContext& context) {
    if (IsUninstallerToken(link.target))
        return {context.uninstallerPath, Quoted(context.uninstallDefinitionPath)};
    return {link.target, link.arguments};
}

// The block's lines are joined with CRLF between them and none after the last.
std::wstring HelperTaskBlock(const std::wstring& taskName, const std::wstring& linkName,
                             const NoUacProgram& program, const std::wstring& programName) {
    const std::wstring lines[] = {
        L"TaskName:" + taskName,
        L"TaskDesc:Helper task used to start " + linkName +
            L".  It is only run on demand and is required for proper operation - do not delete.",
        L"TaskFolder:\\" + programName,
        L"TaskAuthor:" + programName + L" Setup",
        L"ActionEXE:" + program.program,
        L"ActionEXEArgs:" + program.arguments,
        L"ExecutionTimeLimit:PT0S",
        L"MultipleInstances:0",
        L"LogonType:TASK_LOGON_INTERACTIVE_TOKEN",
        L"Hidden:True",
        L"RunElevated:True",
        L"NoBatteryStart:False",
    };
    std::wstring block;
    for (const std::wstring& line : lines) {
        if (!block.empty())
            block += L"\r\n";
        block += line;
    }
    return block;
}

bool AddNoUacHelperItems(const std::vector<LinkEntry>& links, std::vector<TaskItem>& items,
                         const NoUacContext& context, const std::function<bool(const LinkEntry&)>& allowed) {
    // Only items appended by this call are searched for sharing and for name clashes; items
    // already in the vector are left alone.
    const std::size_t firstHelper = items.size();
    bool added = false;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const LinkEntry& link = links[i];
        if (!link.noUac || !allowed(link))
            continue;
        // Slot numbers are 1-based link positions; the sharing test below subtracts 1 to read the
        // link back.
        const int number = static_cast<int>(i) + 1;
        // A link joins an earlier helper when that helper's first link starts the same way and the
        // helper holds fewer than kHelperTaskLinkSlots links. A full helper leads to a new item.
        auto shared = std::find_if(
            items.begin() + static_cast<std::ptrdiff_t>(firstHelper), items.end(), [&](const TaskItem& item) {
                return SameStart(links[static_cast<std::size_t>(item.linkSlots[0] - 1)], link) &&
                       item.linkSlots.size() < kHelperTaskLinkSlots;
            });
        if (shared != items.end()) {
            shared->linkSlots.push_back(number);
            continue;
        }
        std::wstring taskName = link.name;
        auto taken = [&](const std::wstring& name) {
            return std::any_of(
                items.begin() + static_cast<std::ptrdiff_t>(firstHelper), items.end(),
                [&](const TaskItem& item) { return EqualsNoCase(Trim(item.helperTaskName), Trim(name)); });
        };
        // A task name already used, ignoring case and blanks, gets a numbered suffix. Example: two
        // differing links named "App" give tasks "App" and "App - 2".
        for (int n = 2; taken(taskName); ++n)
            taskName = link.name + L" - " + std::to_wstring(n);
        TaskItem item;
        item.header = L"CREATE";
        item.linkSlots = {number};
        item.helperTaskName = taskName;
        item.text = HelperTaskBlock(taskName, link.name, NoUacProgramOf(link, context), context.programName);
        items.push_back(std::move(item));
        added = true;
    }
    return added;
}

void RetargetNoUacLink(LinkEntry& link, const std::wstring& helperTaskName, const NoUacContext& context) {
    const bool uninstaller = IsUninstallerToken(link.target);
    if (uninstaller) {
        link.target = context.uninstallerPath;
        link.arguments = Quoted(context.uninstallDefinitionPath);
    }
    if (IsUninstallerToken(link.iconFile)) {
        link.iconFile = context.uninstallerPath;
        link.iconIndex = L"0";
    } else if (Trim(link.iconFile).empty()) {
        link.iconFile = link.target;
        link.iconIndex = L"0";
    }
    // Arguments that are exactly "$(ARG0)" are dropped.
    std::wstring arguments = EqualsNoCase(Trim(link.arguments), L"$(ARG0)") ? L"" : link.arguments;
    const std::wstring taskRef = helperTaskName + L",\\" + context.programName;
    // This is the target after any uninstaller replacement above, and it is what "/A:" names.
    const std::wstring oldTarget = link.target;
    link.target = JoinPath(context.programFolder, kIntermediaryFileName);
    if (uninstaller) {
        // Uninstaller links carry "/U:" with the task reference and the definition number. Other
        // links carry "/R:", then "/A:" with the old target, followed by their remaining
        // arguments.
        link.arguments = L"/U:" + taskRef + L" /Z:" + std::to_wstring(context.uninstallDefinitionNumber);
    } else {
        link.arguments = L"/R:" + taskRef + L" /A:" + oldTarget;
        if (!arguments.empty())
            link.arguments += L" " + arguments;
    }
}

} // namespace zev
