#pragma once

#include <functional>
#include <string>
#include <vector>

#include "run/link_entry.h"
#include "run/settings.h"

namespace zev {

// What the helper tasks of "<NOUAC>" links are built from.
struct NoUacContext {
    std::wstring programName;             // NAME of the definition: the tasks' folder is "\" + NAME
    std::wstring uninstallerPath;         // the installed uninstaller
    std::wstring uninstallDefinitionPath; // its argument
    std::wstring programFolder;
    int uninstallDefinitionNumber = 0;
};

inline constexpr std::size_t kHelperTaskLinkSlots = 51;
inline constexpr wchar_t kIntermediaryFileName[] = L"ZEVIntermediary.exe";

// The program a "<NOUAC>" link's task starts, and its arguments.
struct NoUacProgram {
    std::wstring program;
    std::wstring arguments;
};
NoUacProgram NoUacProgramOf(const LinkEntry& link, const NoUacContext& context);

// Adds one hidden, elevated CREATE item per distinct "<NOUAC>" link (links that differ only in their
// location share one); `allowed` may turn a link down, which then keeps its own target. True when an item
// was added.
bool AddNoUacHelperItems(const std::vector<LinkEntry>& links, std::vector<TaskItem>& items,
                         const NoUacContext& context, const std::function<bool(const LinkEntry&)>& allowed);

// The twelve lines of a helper task's block.
std::wstring HelperTaskBlock(const std::wstring& taskName, const std::wstring& linkName,
                             const NoUacProgram& program, const std::wstring& programName);

// Turns a link into a call of the intermediary that asks the scheduler to run the helper task.
void RetargetNoUacLink(LinkEntry& link, const std::wstring& helperTaskName, const NoUacContext& context);

} // namespace zev
