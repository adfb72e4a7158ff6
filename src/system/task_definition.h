#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/local_date_time.h"

namespace zev {

// The values of a CREATE block: what the registered task will be.
struct TaskDefinition {
    std::wstring TaskName;
    std::wstring TaskDesc;
    std::wstring TaskFolder;
    std::wstring TaskAuthor;
    int ActionType = 0;
    std::wstring ActionEXE;
    std::wstring ActionEXEArgs;
    std::wstring ActionEXEWorkingDirectory;
    std::wstring ActionShowMsgText;
    std::wstring ActionShowMsgTitle;
    std::wstring ActionEmailServer;
    std::wstring ActionEmailFrom;
    std::wstring ActionEmailReplyTo;
    std::wstring ActionEmailTo;
    std::wstring ActionEmailSubject;
    std::wstring ActionEmailBody;
    std::wstring ActionEmailAttachment;
    int LogonType = 0;
    std::wstring GroupId;
    std::wstring UserId;
    std::wstring PW;
    bool Hidden = false;
    bool RunElevated = false;
    bool RunElevatedCreateAnyway = false;
    bool WakeToRun = false;
    int Priority = 0;
    std::wstring ExecutionTimeLimit;
    bool BlockHardTerminate = false;
    bool NoBatteryStart = false;
    bool StopIfGoingOnBattery = false;
    bool StartWhenAvailable = false;
    bool RunOnlyIfIdle = false;
    std::wstring IdleDuration;
    std::wstring IdleWaitTimeout;
    bool StopOnIdleEnd = false;
    bool RestartOnIdle = false;
    int MultipleInstances = 2;
    int RestartCount = 0;
    std::wstring RestartInterval;
    bool RunOnlyIfNetworkAvail = false;
    std::wstring NetworkName;
    std::wstring NetworkID;
    std::int32_t TriggerType = -1;
    std::wstring TriggerStartTime; // already in the scheduler's form ("2025-03-01T08:30:00")
    std::wstring TriggerStopTime;
    std::wstring TriggerRepeatInterval;
    std::wstring TriggerRepeatDuration;
    bool TriggerRepeatStopAtDurationEnd = false;
    int TriggerDaysInterval = 0;
    int TriggerWeeksInterval = 0;
    int TriggerDaysOfWeek = 0;
    std::int32_t TriggerDaysOfMonth = 0;
    int TriggerMonthsOfYear = 0;
    int TriggerWeeksOfMonth = 0;
    bool TriggerRunOnLastDayOfMonth = false;
    bool TriggerRunOnLastWeekOfMonth = false;
    std::wstring TriggerDelay;
    std::wstring TriggerUserId;
    int TriggerStateChange = 0;
};

struct TaskDeleteParameters {
    std::wstring TaskName;
    std::wstring TaskFolder = L"\\";
    bool NoStop = false;
};

struct TaskRunParameters {
    std::wstring TaskName;
    std::wstring TaskFolder = L"\\";
    std::wstring ExeParams;
    int SessionID = -99;
    int ExtraFlags = 0;
    std::wstring UserAcct;
};

// What reading a block needs from the run: the clock, and the account "CURRENT USER" stands for.
struct TaskBlockContext {
    LocalDateTime now;
    std::wstring currentUser;
};

// The kinds of block; the uninstall kinds are only handed to the uninstaller.
enum class TaskBlockKind { Create, Delete, Run, UninstallCreate, UninstallRun, UninstallDelete, Unknown };
TaskBlockKind TaskKindOf(std::wstring_view header);
bool IsUninstallKind(TaskBlockKind kind);

// A block read by its kind (the uninstall kinds are read as the kind they carry out).
struct TaskBlock {
    TaskDefinition create;
    TaskDeleteParameters remove;
    TaskRunParameters run;
};

// Reads the block's lines ("Key:value", CR LF between them). Empty when a CREATE value cannot be
// converted or the kind is not one that is read; DELETE and RUN blocks always read.
std::optional<TaskBlock> ReadTaskBlock(TaskBlockKind kind, std::wstring_view text,
                                       const TaskBlockContext& context);

// The number a symbolic name stands for ("SUNDAY" → 1), compared trimmed and in any case.
std::optional<std::int64_t> SymbolicTaskValue(std::wstring_view name);

// A start or stop time of a block in the scheduler's form, "yyyy-MM-ddTHH:mm:ss" plus any zone suffix;
// empty when it cannot be read. "NOW+n" in the time adds n minutes to the full date and time.
std::optional<std::wstring> ToTaskDateTime(std::wstring_view value, const LocalDateTime& now);

// The working folder of a program path: its folder, with arguments after a three-letter extension cut
// off first.
std::wstring TaskWorkingFolder(std::wstring_view path);

// What a DELETE block asks for. Folders whose path names "MICROSOFT" are never touched, and the whole
// of the root folder is never emptied.
enum class TaskDeletionKind { Refused, FolderTree, WholeFolder, OneTask };
TaskDeletionKind ClassifyTaskDeletion(std::wstring_view name, std::wstring_view folder);

// "yyyyMMdd-HHmm": the stamp of principal and trigger ids.
std::wstring TaskStamp(const LocalDateTime& now);

} // namespace zev
