#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "run/settings.h"

namespace zev {

// A process as the listing saw it: its program file and its id.
struct RunningProcess {
    std::wstring path;
    unsigned long id = 0;
};

enum class ProcessMatch {
    InFolder, // the program lies in the folder or below it
    Exact,    // the program is the file
};

struct MatchContext {
    // XP x64 and Server 2003 x64 report some processes by bare file name only.
    bool bareNames = false;
    // Never ended, so never matched: the setup program itself and the process that started it.
    std::vector<unsigned long> spared;
};

// The listed processes that `path` names, compared without regard to case. A folder is matched as a
// folder: its path and a backslash must begin the program's path, so "C:\Apps\Foo" never takes
// "C:\Apps\Foo2\x.exe".
std::vector<RunningProcess> MatchRunningProcesses(const std::vector<RunningProcess>& running,
                                                  std::wstring_view path, ProcessMatch mode,
                                                  const MatchContext& context);

// True when `path` lies inside `folder` (not merely beginning with the same text).
bool InsideFolder(std::wstring_view path, std::wstring_view folder);

// The log lines that list the running processes, one per process.
std::vector<std::wstring> RunningProcessLines(const std::vector<RunningProcess>& running);

// Files of a folder matching a pattern by the file search rule, into subfolders when asked.
using FileLister = std::function<std::vector<std::wstring>(const std::wstring& folder,
                                                           const std::wstring& pattern, bool recursive)>;

struct InterferenceQuestion {
    std::vector<RunningProcess> running;
    const InstallEntryList* entries = nullptr;
    std::wstring programFolder;
    std::wstring oldFolder; // the earlier installation's folder; empty when none is known
    bool xp64 = false;      // XP x64 or Server 2003 x64
    MatchContext context;
};

struct InterferenceAnswer {
    std::vector<std::wstring> lines; // the step lines of the search, in order
    std::vector<RunningProcess> interfering;
    bool programFolderProcess = false; // a process of the program folder itself interferes
};

// Which running processes hold a path the install will write: targets outside the program folder, the
// program folder, then the earlier installation's folder. A process is taken once, however many paths
// name it.
InterferenceAnswer FindInterferingProcesses(const InterferenceQuestion& question,
                                            const FileLister& listFiles);

// After the user declined to end the processes: true when the run cannot go on, an upgrade into its own
// folder while one of that folder's programs runs.
bool DecliningEndsTheRun(std::wstring_view packageType, std::wstring_view programFolder,
                         std::wstring_view oldFolder, bool programFolderProcess);

} // namespace zev
