// The scheduled-task passes of the install and the helper tasks of "<NOUAC>" links.
#include "system/scheduled_task_passes.h"

#include <algorithm>
#include <optional>

#include "core/text.h"
#include "log/install_log_lines.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/folder_security.h"
#include "platform/new_file.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/task_scheduler.h"
#include "resources/resource_ids.h"
#include "system/impersonation_log.h"
#include "system/no_uac_tasks.h"
#include "system/scheduled_tasks.h"
#include "system/task_definition.h"
#include "system/task_records.h"
#include "system/task_xml.h"

namespace zev {

namespace {

// appliesTo 1 runs the item only for an administrator, and 2 only for a non-administrator; any
// other value never skips it.
bool Skipped(const Setup& setup, const TaskItem& item) {
    return (item.appliesTo == 1 && !setup.system.IsAdmin) || (item.appliesTo == 2 && setup.system.IsAdmin);
}

// The scheduler is there to talk to; otherwise the pass says why it does nothing.
bool SchedulerReady(Setup& setup) {
    // Any OsMajor of 5 or less gets the not-available line without the service being asked.
    if (setup.system.OsMajor > 5) {
        if (platform::TaskSchedulerAvailable())
            return true;
        Step(setup, L" - ERROR: Task scheduler service expected on your OS, but is either not running or not "
                    L"available.");
        return false;
    }
    Step(setup, L" - Task Scheduler 2.0 service is not available on your OS.");
    return false;
}

// Acts as the logged-on user around one item, when the run installs for a standard user and the item
// is for that user.
class ItemImpersonation {
public:
    // log_ is declared first, so it is built before guard_ receives its address and destroyed
    // after it. The impersonation thus lasts for the whole item and can still log as it ends. It
    // applies only with ImpersonationMode and modeForAdminByNonAdmin 0 or 2.
    ItemImpersonation(Setup& setup, const TaskItem& item) : log_(setup) {
        if (setup.user.ImpersonationMode &&
            (item.modeForAdminByNonAdmin == 0 || item.modeForAdminByNonAdmin == 2))
            guard_.emplace(setup, &log_);
    }

private:
    InstallStepLog log_;
    std::optional<UserImpersonation> guard_;
};

TaskBlockContext BlockContext(const Setup& setup) {
    TaskBlockContext context;
    context.now = platform::LocalNow();
    // The logged-on user is trimmed when impersonating; otherwise the process user is taken as
    // given.
    context.currentUser =
        setup.user.Impersonating ? Trim(setup.system.LoggedOnUser) : setup.system.ProcessUser;
    return context;
}

// The task author is this program's file name without its extension, so "setup.exe" gives "setup";
// a name without a dot stays whole.
std::wstring DefaultAuthor() {
    std::wstring name = platform::NameOf(platform::ProgramPath());
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

void CreateItem(Setup& setup, TaskItem& item, std::size_t number) {
    const ItemImpersonation impersonation(setup, item);
    Step(setup, L" - Reading CREATE Task info");
    // One context, and so one timestamp, serves both the reading and the creation of the task.
    const TaskBlockContext context = BlockContext(setup);
    const auto block = ReadTaskBlock(TaskBlockKind::Create, item.text, context);
    if (!block) {
        item.result = false;
        Step(setup,
             L" - ERROR: Reading CREATE Task info (TaskSchedulerBlock:" + std::to_wstring(number) + L")");
        return;
    }
    const TaskDefinition& d = block->create;
    Step(setup, L" - Creating Task (Name: " + d.TaskName + L")");
    const TaskCreateResult result = CreateScheduledTask(d, {context.now, DefaultAuthor()});
    // result and created are true only for Created. Partial logs an error but still records the
    // uninstall block; NotCreated returns before recording.
    item.result = result == TaskCreateResult::Created;
    item.created = item.result;
    switch (result) {
    case TaskCreateResult::Created:
        Step(setup, L" - Success Creating Task (Name: " + d.TaskName + L")");
        break;
    case TaskCreateResult::NotCreated:
        Step(setup, L" - ERROR: Creating Task (Name: " + d.TaskName + L").  Task not created.");
        return;
    case TaskCreateResult::Partial:
        Step(setup,
             L" - ERROR: (Partial) Creating Task (Name: " + d.TaskName +
                 L").  The task was seemingly created, but may not be as expected - one or more settings "
                 L"used did not work correctly. If you are the developer, please double-check the format "
                 L"of all of your settings as there is likely a mistake.");
        break;
    }
    // These UNINSTALLDELETE records are the ones RollbackSystemChanges reads as delete blocks to
    // remove this run's tasks.
    setup.install.TaskUninstallItems.push_back(
        {L"UNINSTALLDELETE",
         UninstallDeleteBlock(setup.user.Impersonating, d.TaskName, TaskFolderPath(d.TaskFolder))});
}

void DeleteItem(Setup& setup, TaskItem& item, std::size_t number) {
    const ItemImpersonation impersonation(setup, item);
    Step(setup, L" - Reading DELETE Task info");
    const auto block = ReadTaskBlock(TaskBlockKind::Delete, item.text, BlockContext(setup));
    if (!block) {
        item.result = false;
        Step(setup,
             L" - ERROR: Reading DELETE Task info (TaskSchedulerBlock:" + std::to_wstring(number) + L")");
        return;
    }
    const TaskDeleteParameters& p = block->remove;
    Step(setup, L" - Deleting Task (Name: " + p.TaskName + L")");
    // A refused deletion is only logged here; RemoveScheduledTask is still called, and its result
    // sets item.result.
    if (ClassifyTaskDeletion(p.TaskName, p.TaskFolder) == TaskDeletionKind::Refused)
        Step(setup, L" - Deleting tasks in the task folder " + TaskFolderPath(p.TaskFolder) +
                        L" is not allowed: it is a folder of Windows itself or the whole task library.");
    item.result = RemoveScheduledTask(p.TaskName, p.TaskFolder, p.NoStop);
    Step(setup, item.result ? L" - Success Deleting Task (Name: " + p.TaskName + L")"
                            : L" - ERROR: Deleting Task (Name: " + p.TaskName +
                                  L"). The task was either not found or could not be deleted.");
}

// RUN items are reached only from ProcessTaskRunPass, after the create and delete pass.
void RunItem(Setup& setup, TaskItem& item, std::size_t number) {
    const ItemImpersonation impersonation(setup, item);
    Step(setup, L" - Reading RUN Task info");
    const auto block = ReadTaskBlock(TaskBlockKind::Run, item.text, BlockContext(setup));
    if (!block) {
        item.result = false;
        Step(setup, L" - ERROR: Reading RUN Task (TaskSchedulerBlock:" + std::to_wstring(number) + L")");
        return;
    }
    const TaskRunParameters& p = block->run;
    Step(setup, L" - Running Task (Name: " + p.TaskName + L")");
    item.result = RunScheduledTask(p);
    Step(setup, item.result ? L" - Success Running Task (Name: " + p.TaskName + L")"
                            : L" - ERROR: Running Task (Name: " + p.TaskName +
                                  L"). The task was either not found or else could not be run right now.");
}

NoUacContext HelperContext(const Setup& setup) {
    NoUacContext context;
    context.programName = setup.settings.NAME;
    // The uninstaller is expected at ProgramFolder joined with UninstallerName.
    context.uninstallerPath = JoinPath(setup.folders.ProgramFolder, setup.settings.UninstallerName);
    context.uninstallDefinitionPath = setup.install.UninstallDefinitionPath;
    context.programFolder = setup.folders.ProgramFolder;
    context.uninstallDefinitionNumber = setup.install.UninstallDefinitionNumber;
    return context;
}

} // namespace

void AddNoUacHelperTasks(Setup& setup) {
    // Helper tasks are made only on an OsMajor above 5, by an administrator, outside impersonation
    // mode, and when there are links.
    if (setup.system.OsMajor <= 5 || !setup.system.IsAdmin || setup.user.ImpersonationMode ||
        setup.settings.Links.empty())
        return;
    bool any = false;
    // At least one link must carry the <NOUAC> tag.
    for (const LinkEntry& link : setup.settings.Links)
        any = any || link.noUac;
    if (!any || !platform::TaskSchedulerAvailable())
        return;
    const NoUacContext context = HelperContext(setup);
    // A task that starts a program elevated without asking would hand administrator rights to whoever can
    // replace that program.
    auto allowed = [&](const LinkEntry& link) {
        // Without uninstall support there is no uninstaller to start; the link phase says so.
        if (EqualsNoCase(Trim(link.target), kUninstallProgramToken) && setup.settings.UninstallerName.empty())
            return false;
        const std::wstring program = NoUacProgramOf(link, context).program;
        const std::wstring folder = platform::FolderOf(program);
        // A folder that standard users cannot write to allows the task without a warning.
        if (!platform::WritableByStandardUsers(folder))
            return true;
        Step(setup, L" - Warning: Standard users can change the files in " + folder +
                        L", so no task that runs " + program + L" as an administrator is created for " +
                        link.name +
                        L" and the link/shortcut created will be the original one specified (i.e. "
                        L"the <NOUAC> tag has no effect).");
        return false;
    };
    // NoUacHelpersAdded is set only on a true result; RetargetNoUacLinks does nothing without it.
    if (AddNoUacHelperItems(setup.settings.Links, setup.settings.TaskItems, context, allowed))
        setup.install.NoUacHelpersAdded = true;
}

void ProcessTaskCreateDeletePass(Setup& setup) {
    std::vector<TaskItem>& items = setup.settings.TaskItems;
    // Clearing first leaves in the list only what this pass creates, for TaskUninstallRecords and
    // the rollback.
    setup.install.TaskUninstallItems.clear();
    Step(setup, L" - BEGIN Processing Task Scheduler CREATE/DELETE Tasks");
    if (!items.empty() && SchedulerReady(setup)) {
        // The logged count leaves out skipped, RUN and uninstall-kind items; it is only written to
        // the log.
        std::size_t count = 0;
        for (const TaskItem& item : items) {
            const TaskBlockKind kind = TaskKindOf(item.header);
            if (!Skipped(setup, item) && kind != TaskBlockKind::Run && !IsUninstallKind(kind))
                ++count;
        }
        Step(setup, L" - Total number of tasks to process: " + std::to_wstring(count));
        // i + 1 is the 1-based position in the whole list, skipped items included, so
        // "TaskSchedulerBlock:n" in an error names the block's position.
        for (std::size_t i = 0; i < items.size(); ++i) {
            TaskItem& item = items[i];
            if (Skipped(setup, item))
                continue;
            const TaskBlockKind kind = TaskKindOf(item.header);
            if (kind == TaskBlockKind::Create)
                CreateItem(setup, item, i + 1);
            else if (kind == TaskBlockKind::Delete)
                DeleteItem(setup, item, i + 1);
        }
    }
    // This note is given even when the scheduler is not ready or nothing was processed.
    for (const TaskItem& item : items)
        if (TaskKindOf(item.header) == TaskBlockKind::UninstallCreate && BlockHasPassword(item.text))
            Step(setup, L" - Note: The password of an UNINSTALLCREATE task is not written to the uninstall "
                        L"information file; the uninstaller creates that task without it.");
    Step(setup, L" - END Processing Task Scheduler CREATE/DELETE Tasks");
    BlankLine(setup);
}

void ProcessTaskRunPass(Setup& setup) {
    std::vector<TaskItem>& items = setup.settings.TaskItems;
    Step(setup, L" - BEGIN Processing Task Scheduler RUN Tasks");
    if (!items.empty() && SchedulerReady(setup)) {
        std::size_t count = 0;
        for (const TaskItem& item : items)
            if (!Skipped(setup, item) && TaskKindOf(item.header) == TaskBlockKind::Run)
                ++count;
        Step(setup, L" - Total number of tasks to process: " + std::to_wstring(count));
        // The same 1-based position numbering as the create and delete pass.
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!Skipped(setup, items[i]) && TaskKindOf(items[i].header) == TaskBlockKind::Run)
                RunItem(setup, items[i], i + 1);
    }
    Step(setup, L" - END Processing Task Scheduler RUN Tasks");
    BlankLine(setup);
}

bool ExtractIntermediary(Setup& setup) {
    const std::wstring target = JoinPath(setup.folders.ProgramFolder, kIntermediaryFileName);
    // Deleting the old copy first means the existence check below reflects only this extraction.
    if (platform::FileExists(target)) {
        platform::DeleteFilePath(target);
        platform::PumpWindowMessages();
    }
    Step(setup, L" - Extract the ZEVIntermediary program to the program folder");
    // A damaged copy is never written; the missing file is then reported below.
    if (const auto unpacked = platform::PackedResourceBytes(L"INTERMEDIARY", ZEV_INTERMEDIARY_RESOURCE);
        unpacked && unpacked->bytes)
        platform::WriteNewFile(target, *unpacked->bytes);
    // Success is judged only by the file existing after the write.
    if (!platform::FileExists(target)) {
        Step(setup,
             L" - ERROR: Extracting ZEVIntermediary program to program folder. Any <NOUAC> Links/Shortcuts "
             L"will NOT point to task scheduler items.");
        return false;
    }
    Step(setup, L" - Success extracting ZEVIntermediary program to program folder");
    PathList& installed = setup.install.InstalledFiles;
    // The file is added to InstalledFiles only once, compared without regard to case.
    if (std::none_of(installed.begin(), installed.end(),
                     [&](const std::wstring& f) { return EqualsNoCase(f, target); }))
        installed.push_back(target);
    return true;
}

void RetargetNoUacLinks(Setup& setup) {
    if (!setup.install.NoUacHelpersAdded)
        return;
    Step(setup, L" - BEGIN modifying <NOUAC> links to point to ZEVIntermediary.exe (to run created tasks)");
    // When extraction fails, every <NOUAC> link keeps its original target.
    if (!ExtractIntermediary(setup))
        return;
    const NoUacContext context = HelperContext(setup);
    std::vector<LinkEntry>& links = setup.settings.Links;
    for (const TaskItem& item : setup.settings.TaskItems) {
        // linkSlots are 1-based indices into Links, so slot n is links[n - 1].
        if (item.linkSlots.empty())
            continue;
        // The warning names only the first link of the failed item; all its links keep their
        // original targets.
        if (!item.created) {
            Step(setup,
                 L" - Warning: Because a successful task scheduler task could not be created for " +
                     links[static_cast<std::size_t>(item.linkSlots[0] - 1)].name +
                     L", the link/shortcut created will be the original one specified (i.e. the <NOUAC> tag "
                     L"has no effect).");
            continue;
        }
        for (int slot : item.linkSlots)
            RetargetNoUacLink(links[static_cast<std::size_t>(slot - 1)], item.helperTaskName, context);
    }
    Step(setup, L" - END modifying <NOUAC> links to point to ZEVIntermediary.exe (to run created tasks)");
    BlankLine(setup);
}

// Uninstall-kind items from the settings come first, their headers trimmed and upper-cased, then
// this run's UNINSTALLDELETE records. TaskRecordLines formats them by OsMajor.
std::vector<std::wstring> TaskUninstallRecords(const Setup& setup) {
    std::vector<TaskRecordItem> records;
    for (const TaskItem& item : setup.settings.TaskItems)
        if (IsUninstallKind(TaskKindOf(item.header)))
            records.push_back({ToUpper(Trim(item.header)), item.text});
    records.insert(records.end(), setup.install.TaskUninstallItems.begin(),
                   setup.install.TaskUninstallItems.end());
    return TaskRecordLines(records, setup.system.OsMajor);
}

} // namespace zev
