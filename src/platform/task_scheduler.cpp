/*
 * TaskService wraps the Task Scheduler COM service. Connect sets up COM in a single-threaded
 * apartment, creates the service and connects it; the other methods look up a folder or task by
 * path and then act on it. Every scheduler result passes through Check, which stores the latest
 * failure in last_ and turns the result into a bool, so callers see false, nullopt or an empty
 * list while the HRESULT stays available. Folder and Task are the shared lookup steps, and a
 * failed lookup ends the calling method at once.
 */
#include "platform/task_scheduler.h"

// The scheduler's GUIDs are not in the import libraries: they are defined here, once.
#include <initguid.h>

#include <taskschd.h>

#include "platform/com_values.h"

namespace zev::platform {

// The destructor body runs before any member is destroyed, so this reset releases the service
// before com_ goes, whatever order the members are declared in.
TaskService::~TaskService() {
    // The service goes before COM does.
    service_.reset();
}

std::optional<TaskService> TaskService::Connect() {
    TaskService service;
    // COM is held through a pointer, so returning the service moves ownership into the optional
    // and leaves the moved-from local with nothing to uninitialise.
    service.com_ = std::make_unique<ComInitialization>(COINIT_APARTMENTTHREADED);
    if (FAILED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                service.service_.put_void())))
        return std::nullopt;
    // Empty variants for server, user, domain and password connect to the local computer as the
    // current user.
    const Variant empty;
    if (FAILED(service.service_->Connect(empty.get(), empty.get(), empty.get(), empty.get())))
        return std::nullopt;
    return service;
}

// last_ keeps only the most recent failure; a later success does not clear it.
bool TaskService::Check(HRESULT result) {
    if (FAILED(result))
        last_ = result;
    return SUCCEEDED(result);
}

ComPtr<ITaskFolder> TaskService::Folder(const std::wstring& path) {
    ComPtr<ITaskFolder> folder;
    // An empty path means the root folder "\".
    const Bstr name(path.empty() ? L"\\" : path);
    if (!Check(service_->GetFolder(name.get(), folder.put())))
        folder.reset();
    return folder;
}

ComPtr<IRegisteredTask> TaskService::Task(const std::wstring& folderPath, const std::wstring& name) {
    ComPtr<IRegisteredTask> task;
    ComPtr<ITaskFolder> folder = Folder(folderPath);
    if (!folder)
        return task;
    const Bstr taskName(name);
    if (!Check(folder->GetTask(taskName.get(), task.put())))
        task.reset();
    return task;
}

bool TaskService::RegisterXml(const std::wstring& folderPath, const std::wstring& name,
                              const std::wstring& xml, const std::optional<std::wstring>& account,
                              const std::optional<std::wstring>& password, int logonType) {
    ComPtr<ITaskFolder> folder = Folder(folderPath);
    if (!folder)
        return false;
    const Bstr taskName(name);
    const Bstr text(xml);
    const Variant user = account ? Variant(*account) : Variant();
    const Variant secret = password ? Variant(*password) : Variant();
    const Variant noDescriptor;
    ComPtr<IRegisteredTask> task;
    // TASK_CREATE_OR_UPDATE replaces a task of the same name; an absent account or password is
    // passed as an empty variant, and logonType is cast without any range check.
    return Check(folder->RegisterTask(taskName.get(), text.get(), TASK_CREATE_OR_UPDATE, user.get(),
                                      secret.get(), static_cast<TASK_LOGON_TYPE>(logonType),
                                      noDescriptor.get(), task.put()));
}

bool TaskService::CreateFolder(const std::wstring& path) {
    ComPtr<ITaskFolder> root = Folder(L"\\");
    if (!root)
        return false;
    const Bstr name(path);
    const Variant noDescriptor;
    ComPtr<ITaskFolder> made;
    return Check(root->CreateFolder(name.get(), noDescriptor.get(), made.put()));
}

bool TaskService::DeleteFolder(const std::wstring& path) {
    ComPtr<ITaskFolder> root = Folder(L"\\");
    if (!root)
        return false;
    const Bstr name(path);
    return Check(root->DeleteFolder(name.get(), 0));
}

bool TaskService::FolderExists(const std::wstring& path) {
    return static_cast<bool>(Folder(path));
}

bool TaskService::TaskExists(const std::wstring& folder, const std::wstring& name) {
    return static_cast<bool>(Task(folder, name));
}

bool TaskService::StopTask(const std::wstring& folder, const std::wstring& name) {
    ComPtr<IRegisteredTask> task = Task(folder, name);
    if (!task)
        return false;
    // A scheduler that cannot stop tasks cannot have started one either: there is nothing to stop.
    const HRESULT result = task->Stop(0);
    // E_NOTIMPL counts as success and is not recorded in last_.
    return result == E_NOTIMPL || Check(result);
}

bool TaskService::DeleteTask(const std::wstring& folderPath, const std::wstring& name) {
    ComPtr<ITaskFolder> folder = Folder(folderPath);
    if (!folder)
        return false;
    const Bstr taskName(name);
    return Check(folder->DeleteTask(taskName.get(), 0));
}

std::optional<std::vector<std::wstring>> TaskService::TaskNames(const std::wstring& folderPath,
                                                                bool includeHidden) {
    ComPtr<ITaskFolder> folder = Folder(folderPath);
    if (!folder)
        return std::nullopt;
    ComPtr<IRegisteredTaskCollection> tasks;
    if (!Check(folder->GetTasks(includeHidden ? TASK_ENUM_HIDDEN : 0, tasks.put())))
        return std::nullopt;
    LONG count = 0;
    if (!Check(tasks->get_Count(&count)))
        return std::nullopt;
    std::vector<std::wstring> names;
    // The collection's indexes start at 1, so the loop runs from 1 to count inclusive; an item
    // that cannot be read is skipped, with its failure recorded, and the list goes on.
    for (LONG i = 1; i <= count; ++i) {
        const Variant index(i);
        ComPtr<IRegisteredTask> task;
        BSTR name = nullptr;
        if (Check(tasks->get_Item(index.get(), task.put())) && Check(task->get_Name(&name)))
            names.push_back(TakeBstr(name));
    }
    return names;
}

std::vector<std::wstring> TaskService::SubFolders(const std::wstring& folderPath) {
    std::vector<std::wstring> paths;
    ComPtr<ITaskFolder> folder = Folder(folderPath);
    ComPtr<ITaskFolderCollection> folders;
    LONG count = 0;
    // A null folder stops the chain before GetFolders is called; any failure gives an empty list,
    // which looks the same as having no subfolders except through last_.
    if (!folder || !Check(folder->GetFolders(0, folders.put())) || !Check(folders->get_Count(&count)))
        return paths;
    for (LONG i = 1; i <= count; ++i) {
        const Variant index(i);
        ComPtr<ITaskFolder> sub;
        BSTR path = nullptr;
        if (Check(folders->get_Item(index.get(), sub.put())) && Check(sub->get_Path(&path)))
            paths.push_back(TakeBstr(path));
    }
    return paths;
}

bool TaskService::RunTask(const std::wstring& folder, const std::wstring& name,
                          const std::wstring& parameters, bool extended, long flags, long sessionId,
                          const std::wstring& user) {
    ComPtr<IRegisteredTask> task = Task(folder, name);
    if (!task)
        return false;
    // Empty parameters are passed as an empty variant, so the task runs with no arguments.
    const Variant params = parameters.empty() ? Variant() : Variant(parameters);
    ComPtr<IRunningTask> running;
    // The flags, session and user are used only by RunEx; the plain Run ignores them.
    if (!extended)
        return Check(task->Run(params.get(), running.put()));
    const Bstr account(user);
    return Check(task->RunEx(params.get(), flags, sessionId, account.get(), running.put()));
}

bool TaskSchedulerAvailable() {
    // Each call makes a full connection and drops it again.
    return TaskService::Connect().has_value();
}

long ActiveConsoleSession() {
    // The session number is cast to long, so a value of 0xFFFFFFFF (no session attached to the
    // console) arrives as -1 on Windows.
    return static_cast<long>(WTSGetActiveConsoleSessionId());
}

} // namespace zev::platform
