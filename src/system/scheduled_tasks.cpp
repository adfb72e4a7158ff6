/*
 * Creates, removes and runs Task Scheduler tasks, each call connecting to the service afresh.
 * CreateScheduledTask builds the task XML and registers it through Register, trying again with
 * fewer settings when the scheduler refuses. Removal first classifies the request as one task, one
 * whole folder or a folder tree, then stops and deletes tasks and takes away folders left empty.
 * RunScheduledTask picks the session and the run flags before starting a task that already exists.
 */
#include "system/scheduled_tasks.h"

#include "core/text.h"
#include "platform/process.h"
#include "platform/task_scheduler.h"
#include "system/task_xml.h"

namespace zev {

namespace {

using platform::TaskService;

// Takes the folder and its parents away, deepest first, as far as they are empty: the scheduler refuses
// to delete a folder that still holds tasks or folders, so no listing is needed (and some schedulers
// cannot list).
void RemoveEmptyFolders(TaskService& service, const std::wstring& folder) {
    // TaskFolderChain gives the folder first, then each parent; the first refusal ends the walk,
    // because the parent of a folder that still exists cannot be empty either.
    for (const std::wstring& path : TaskFolderChain(folder))
        if (!service.DeleteFolder(path))
            return;
}

// Registers the task once with the given XML options and reports success only when the scheduler
// then finds the task under that name. The account goes along only when the registration asks for
// it and it is non-empty, and the password only when asked for and PW is non-empty; otherwise no
// value is passed for them.
bool Register(TaskService& service, const TaskDefinition& d, const std::wstring& folder,
              const TaskXmlOptions& options) {
    const TaskRegistration registration = RegistrationFor(d);
    if (!registration.registers)
        return false;
    const std::optional<std::wstring> account = registration.passAccount && !registration.account.empty()
                                                    ? std::optional(registration.account)
                                                    : std::nullopt;
    const std::optional<std::wstring> password =
        registration.passPassword && !d.PW.empty() ? std::optional(d.PW) : std::nullopt;
    if (!service.RegisterXml(folder, d.TaskName, TaskXml(d, options), account, password,
                             registration.logonType))
        return false;
    return service.TaskExists(folder, d.TaskName);
}

// A stop that fails leaves the task in place and reports failure. With noStop the task is deleted
// without being stopped first.
bool StopAndDelete(TaskService& service, const std::wstring& folder, const std::wstring& name, bool noStop) {
    if (!noStop) {
        if (!service.StopTask(folder, name))
            return false;
        platform::PumpWindowMessages();
    }
    return service.DeleteTask(folder, name);
}

// False when the folder is missing, its task names cannot be read, or a task cannot be stopped or
// deleted; the loop ends at the first such task, so the tasks after it stay. With onlyThisFolder
// only this folder is removed and that result is not checked; otherwise its empty parents go as
// well.
bool RemoveAllTasksInFolder(TaskService& service, const std::wstring& folder, bool noStop,
                            bool onlyThisFolder) {
    if (!service.FolderExists(folder))
        return false;
    const auto names = service.TaskNames(folder, true);
    if (!names)
        return false;
    for (const std::wstring& name : *names)
        if (!StopAndDelete(service, folder, name, noStop))
            return false;
    if (onlyThisFolder)
        service.DeleteFolder(folder);
    else
        RemoveEmptyFolders(service, folder);
    return true;
}

// Empties the folders two levels down, then one level down, then the folder itself, so each folder
// is emptied before its parent is tried. True when at least one of these folders existed and was
// emptied.
bool RemoveTaskFolderTree(TaskService& service, const std::wstring& folder, bool noStop) {
    if (!service.FolderExists(folder))
        return false;
    bool any = false;
    for (const std::wstring& sub : service.SubFolders(folder)) {
        for (const std::wstring& inner : service.SubFolders(sub))
            any = RemoveAllTasksInFolder(service, inner, noStop, true) || any;
        any = RemoveAllTasksInFolder(service, sub, noStop, true) || any;
    }
    any = RemoveAllTasksInFolder(service, folder, noStop, false) || any;
    return any;
}

} // namespace

TaskCreateResult CreateScheduledTask(const TaskDefinition& d, const TaskCreateContext& context) {
    auto service = TaskService::Connect();
    if (!service)
        return TaskCreateResult::NotCreated;
    const std::wstring folder = TaskFolderPath(d.TaskFolder);
    // The root always exists, so it is neither created here nor taken away at the end.
    if (folder != L"\\")
        service->CreateFolder(folder); // it may exist already

    TaskXmlOptions options;
    options.stamp = TaskStamp(context.now);
    options.defaultAuthor = context.defaultAuthor;
    // Up to four registrations are tried in turn: as defined, without elevation when
    // RunElevatedCreateAnyway allows it, without durations, and without both. A success from
    // either of the last two is reported as Partial.
    if (Register(*service, d, folder, options))
        return TaskCreateResult::Created;
    if (d.RunElevated && d.RunElevatedCreateAnyway) {
        options.runElevated = false;
        if (Register(*service, d, folder, options))
            return TaskCreateResult::Created;
    }
    if (HasDurations(d)) {
        options.withDurations = false;
        // The attempts without durations turn elevation on again, because the earlier fallback may
        // have turned it off.
        options.runElevated = true;
        if (Register(*service, d, folder, options))
            return TaskCreateResult::Partial;
        if (d.RunElevated && d.RunElevatedCreateAnyway) {
            options.runElevated = false;
            if (Register(*service, d, folder, options))
                return TaskCreateResult::Partial;
        }
    }
    // Every attempt failed, so the folder made above, and any parents made with it, go again when
    // they are empty.
    if (folder != L"\\")
        RemoveEmptyFolders(*service, folder);
    return TaskCreateResult::NotCreated;
}

bool RemoveScheduledTask(const std::wstring& name, const std::wstring& folderText, bool noStop) {
    const TaskDeletionKind kind = ClassifyTaskDeletion(name, folderText);
    // A refused deletion returns before any connection to the scheduler is made.
    if (kind == TaskDeletionKind::Refused)
        return false;
    auto service = TaskService::Connect();
    if (!service)
        return false;
    const std::wstring folder = TaskFolderPath(folderText);
    if (kind == TaskDeletionKind::FolderTree)
        return RemoveTaskFolderTree(*service, folder, noStop);
    if (kind == TaskDeletionKind::WholeFolder)
        return RemoveAllTasksInFolder(*service, folder, noStop, false);
    // For a single task, a missing folder or a failed stop or delete returns false before any
    // folder is touched.
    if (!service->FolderExists(folder) || !StopAndDelete(*service, folder, name, noStop))
        return false;
    // The task is gone; its folders go too when nothing else is left in them.
    RemoveEmptyFolders(*service, folder);
    return true;
}

bool RunScheduledTask(const TaskRunParameters& p) {
    auto service = TaskService::Connect();
    if (!service)
        return false;
    const std::wstring folder = TaskFolderPath(p.TaskFolder);
    if (!service->TaskExists(folder, p.TaskName))
        return false;
    // A value of -1 stands for the session attached to the console; any other negative value means
    // no session.
    long session = p.SessionID;
    if (session == -1)
        session = platform::ActiveConsoleSession();
    long flags = p.ExtraFlags;
    // When there is no session and no positive flag, the task runs without flags, session or user
    // account.
    if (session < 0 && flags <= 0)
        return service->RunTask(folder, p.TaskName, p.ExeParams, false, 0, 0, L"");
    // A session is passed only together with flag 4, which the run-flag table names
    // TASK_RUN_USE_SESSION_ID, added to the given flags. For example, ExtraFlags 1 with session 2
    // gives flags 5.
    if (session >= 0)
        flags = flags == 0 ? 4 : (flags | 4);
    return service->RunTask(folder, p.TaskName, p.ExeParams, true, flags, session, p.UserAcct);
}

} // namespace zev
