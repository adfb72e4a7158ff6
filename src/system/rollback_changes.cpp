#include "system/rollback_changes.h"

#include <windows.h>

#include <algorithm>

#include "platform/file_system.h"
#include "system/registry_statement_apply.h"
#include "system/scheduled_tasks.h"
#include "system/security_rollback.h"
#include "system/task_definition.h"

namespace zev {

void RollbackSystemChanges(Setup& setup) {
    InstallState& install = setup.install;
    const Settings& s = setup.settings;
    // Last made, first undone: the permissions came after the registry, the rights before the links.
    RollbackPermissionChanges(setup);
    std::vector<std::wstring>& statements = install.UninstallRegistryList;
    if (install.FirstUndoStatement) {
        // The statements carry their view; one without uses the view of the registry phase.
        const bool is64 = setup.system.Is64BitWindows;
        const RegistryView view = s.INSTALLAS64BIT && s.PROCESSREGISTRYAS64BIT && is64 ? RegistryView::View64
                                                                                       : RegistryView::View32;
        const std::size_t first = std::min(*install.FirstUndoStatement, statements.size());
        while (statements.size() > first) {
            ApplyRegistryStatement(statements.back(), view, is64);
            statements.pop_back();
        }
    }
    while (!install.LinksMade.empty()) {
        platform::SetAttributes(install.LinksMade.back(), FILE_ATTRIBUTE_NORMAL);
        platform::DeleteFilePath(install.LinksMade.back());
        install.LinksMade.pop_back();
    }
    // The tasks this run created came after the rights and before the links.
    while (!install.TaskUninstallItems.empty()) {
        if (const auto block =
                ReadTaskBlock(TaskBlockKind::Delete, install.TaskUninstallItems.back().text, {}))
            RemoveScheduledTask(block->remove.TaskName, block->remove.TaskFolder, block->remove.NoStop);
        install.TaskUninstallItems.pop_back();
    }
    RollbackRightsChanges(setup);
}

} // namespace zev
