#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/handles.h"

struct ITaskService;
struct ITaskFolder;
struct IRegisteredTask;

namespace zev::platform {

// One connection to the Task Scheduler ("Schedule.Service"), as the current (or impersonated) user.
// Folder paths begin with "\"; every call says only whether it worked.
class TaskService {
public:
    static std::optional<TaskService> Connect();
    TaskService(TaskService&&) noexcept = default;
    ~TaskService();

    // Registers (or updates) the task from its XML. `account` and `password` go with it only when given.
    bool RegisterXml(const std::wstring& folder, const std::wstring& name, const std::wstring& xml,
                     const std::optional<std::wstring>& account, const std::optional<std::wstring>& password,
                     int logonType);
    bool CreateFolder(const std::wstring& path);
    bool DeleteFolder(const std::wstring& path);
    bool FolderExists(const std::wstring& path);
    bool TaskExists(const std::wstring& folder, const std::wstring& name);
    // True also when the scheduler cannot stop tasks at all (it runs none).
    bool StopTask(const std::wstring& folder, const std::wstring& name);
    bool DeleteTask(const std::wstring& folder, const std::wstring& name);
    // The folder's tasks (hidden ones too when asked); empty when the folder cannot be read.
    std::optional<std::vector<std::wstring>> TaskNames(const std::wstring& folder, bool includeHidden);
    std::vector<std::wstring> SubFolders(const std::wstring& folder);
    // Run(parameters) when `extended` is false, else RunEx(parameters, flags, session, user).
    bool RunTask(const std::wstring& folder, const std::wstring& name, const std::wstring& parameters,
                 bool extended, long flags, long sessionId, const std::wstring& user);
    // What the last failing call reported.
    HRESULT LastError() const { return last_; }

private:
    TaskService() = default;
    ComPtr<ITaskFolder> Folder(const std::wstring& path);
    ComPtr<IRegisteredTask> Task(const std::wstring& folder, const std::wstring& name);
    bool Check(HRESULT result);

    std::unique_ptr<ComInitialization> com_;
    ComPtr<ITaskService> service_;
    HRESULT last_ = S_OK;
};

// A scheduler object can be created and connected to.
bool TaskSchedulerAvailable();

// The session of the console (WTSGetActiveConsoleSessionId).
long ActiveConsoleSession();

} // namespace zev::platform
