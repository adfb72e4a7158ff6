/*
 * Carries out the recorded scheduled-task blocks in order. For each TaskRecord, its lines are
 * joined into one text and read as a block of its kind, using the current local time and user. The
 * block is then run, deleted or created through the scheduled-task helpers, and one result line
 * per block goes to the caller's report callback.
 */
#include "uninstall_tasks.h"

#include "core/text.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "system/scheduled_tasks.h"
#include "system/task_definition.h"

namespace zev::uninstall {

namespace {

// Every line is preceded by CRLF, so ["a","b"] becomes "\r\na\r\nb", with a leading line break.
std::wstring Joined(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const std::wstring& line : lines)
        text += L"\r\n" + line;
    return text;
}

// The running program's file name without its last extension: "setup.exe" gives "setup". A name
// with no dot is returned as it is.
std::wstring DefaultAuthor() {
    std::wstring name = platform::NameOf(platform::ProgramPath());
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

} // namespace

void ProcessTaskRecords(const std::vector<TaskRecord>& tasks, const std::wstring& currentUser,
                        const std::function<void(const std::wstring& line, bool failed)>& report) {
    for (const TaskRecord& task : tasks) {
        const TaskBlockKind kind = TaskKindOf(task.kind);
        // Rebuilt for each block, so every block is read with the time at which it is handled.
        const TaskBlockContext context{platform::LocalNow(), currentUser};
        const auto block = ReadTaskBlock(kind, Joined(task.lines), context);
        // A block that cannot be read, or whose kind is not an uninstall kind, is reported as
        // failed and nothing is done with it.
        if (!block || !IsUninstallKind(kind)) {
            report(L"Scheduled task: the " + task.kind + L" block could not be read; left as it is", true);
            continue;
        }
        if (kind == TaskBlockKind::UninstallDelete) {
            const TaskDeleteParameters& p = block->remove;
            const bool done = RemoveScheduledTask(p.TaskName, p.TaskFolder, p.NoStop);
            report(L"Scheduled task deleted: " + JoinPath(p.TaskFolder, p.TaskName) +
                       (done ? L"" : L" - failed"),
                   !done);
        } else if (kind == TaskBlockKind::UninstallRun) {
            const TaskRunParameters& p = block->run;
            const bool done = RunScheduledTask(p);
            report(L"Scheduled task run: " + JoinPath(p.TaskFolder, p.TaskName) + (done ? L"" : L" - failed"),
                   !done);
        } else {
            const TaskDefinition& d = block->create;
            // The new task is authored by DefaultAuthor at the reading time.
            const TaskCreateResult result = CreateScheduledTask(d, {context.now, DefaultAuthor()});
            // A task created without some of its settings is reported but not counted as failed.
            // An empty folder is shown as "\".
            report(L"Scheduled task created: " +
                       JoinPath(d.TaskFolder.empty() ? L"\\" : d.TaskFolder, d.TaskName) +
                       (result == TaskCreateResult::Created   ? L""
                        : result == TaskCreateResult::Partial ? L" - without some of its settings"
                                                              : L" - failed"),
                   result == TaskCreateResult::NotCreated);
        }
    }
}

} // namespace zev::uninstall
