#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/handles.h"

namespace zev::platform {

struct ProcessEntry {
    std::wstring path;
    unsigned long id = 0;
};

// The running processes from a process snapshot. With `fullPath` (NT family) the id 0 is left out and
// each program's full path is read (on Vista and later from the process itself, before that from its
// first module); a process whose path cannot be read is left out. Without it the names stand as the
// snapshot reports them. Nothing when no snapshot can be taken.
std::vector<ProcessEntry> ListProcessesBySnapshot(bool fullPath, bool vistaOrLater);

// The running processes through the process-status library: each program's first module. Processes
// that cannot be opened are left out.
std::vector<ProcessEntry> ListProcessesByStatusLibrary();

// Switches the named privilege of this process's token on or off; true when the change was accepted.
bool SetTokenPrivilege(bool enable, const wchar_t* name);

unsigned long CurrentProcessId();
// The process that started this one; 0 when it cannot be told.
unsigned long ParentProcessId();

// Ends a process with exit code 0. On success the handle to wait for its end; otherwise the error.
struct EndedProcess {
    UniqueHandle process;
    unsigned long error = 0;
};
EndedProcess EndProcess(unsigned long id);

// Waits until every process has ended or `timeoutMs` has passed, letting window messages run.
void WaitForProcessesToEnd(const std::vector<EndedProcess>& processes, unsigned long timeoutMs);

} // namespace zev::platform
