/*
 * Decides which listed processes hold paths an install will write. FindInterferingProcesses runs a
 * Search in a fixed order: targets outside the program folder (expanding "*." wildcard targets
 * through the supplied lister), then the program folder, then the old folder when it differs.
 * Every check goes through MatchRunningProcesses, which skips spared ids and compares by folder
 * prefix, by exact path, or by bare file name where the listing gives only names. Search gathers
 * the step lines and a list of interfering processes with no repeated ids into one answer, which
 * Run moves out.
 */
#include "engine/running_process_rules.h"

#include <algorithm>

#include "core/text.h"

namespace zev {

namespace {

// Names a listing by bare name may report for the setup program itself, which is never a match.
constexpr const wchar_t* kSetupNames[] = {
    L"SETUP.EXE", L"SETUPPROGRAM.EXE",       L"ZSET1.EXE",
    L"ZSET2.EXE", L"PROGRAMUPDATERMAIN.EXE", L"ZEVINTERNETUPDATERX.EXE"};

bool IsSetupName(std::wstring_view name) {
    return std::any_of(std::begin(kSetupNames), std::end(kSetupNames),
                       [&](const wchar_t* setupName) { return EqualsNoCase(name, setupName); });
}

std::wstring FileNameOf(std::wstring_view path) {
    const std::size_t slash = path.find_last_of(L'\\');
    return Trim(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

// InFolder needs the folder prefix. Exact first compares full paths and then, only when bare names
// are on, compares the listed name with the file part of the path. Example: a listed "APP.EXE"
// matches "C:\Prog\app.exe", but a listed "setup.exe" never matches.
bool Matches(const RunningProcess& process, std::wstring_view path, ProcessMatch mode,
             const MatchContext& context) {
    if (mode == ProcessMatch::InFolder)
        return InsideFolder(process.path, path);
    if (EqualsNoCase(process.path, path))
        return true;
    if (!context.bareNames)
        return false;
    const std::wstring listed = Trim(process.path);
    // An empty listed name is refused, so it can never equal the empty file part of a path that
    // ends in a backslash.
    return !listed.empty() && EqualsNoCase(listed, FileNameOf(path)) && !IsSetupName(listed);
}

class Search {
public:
    Search(const InterferenceQuestion& question, const FileLister& listFiles)
        : q_(question), listFiles_(listFiles) {}

    InterferenceAnswer Run() {
        OutsideTargets();
        Line(L" - Check if any install folder files are currently running processes");
        // Only a finding in the program folder sets programFolderProcess. A finding in the old
        // folder is logged and taken but sets no flag.
        if (Folder(q_.programFolder, L" - Inteferring Process: "))
            answer_.programFolderProcess = true;
        // The old folder is skipped when it is unknown, or when it is the program folder that was
        // just checked.
        if (!q_.oldFolder.empty() && !EqualsNoCase(q_.programFolder, q_.oldFolder)) {
            Line(L" - Check if any patch/upgrade path files are currently running processes");
            Folder(q_.oldFolder, L" - Interferring Process: ");
        }
        // The answer is moved out, so a Search gives its result once.
        return std::move(answer_);
    }

private:
    void Line(std::wstring text) { answer_.lines.push_back(std::move(text)); }

    // Adds the processes `path` names that are not taken yet; true when any was new.
    bool Take(std::wstring_view path, ProcessMatch mode) {
        bool grew = false;
        // A process named by several targets is added only once. The return value tells the caller
        // whether to log a line.
        for (RunningProcess& process : MatchRunningProcesses(q_.running, path, mode, q_.context)) {
            const bool known = std::any_of(answer_.interfering.begin(), answer_.interfering.end(),
                                           [&](const RunningProcess& p) { return p.id == process.id; });
            if (known)
                continue;
            answer_.interfering.push_back(std::move(process));
            grew = true;
        }
        return grew;
    }

    void OutsideTargets() {
        Line(L" - Check to see if any non-install folder files from the target paths are running");
        if (!q_.entries)
            return;
        for (const InstallEntry& entry : *q_.entries) {
            const std::wstring& target = entry.target;
            // Targets in the program folder are left to Folder, which checks that whole folder
            // afterwards.
            if (Trim(target).empty() || EqualsNoCase(target, q_.programFolder) ||
                InsideFolder(target, q_.programFolder))
                continue;
            const std::size_t star = target.find(L"*.");
            if (star == std::wstring::npos) {
                if (Take(target, ProcessMatch::Exact))
                    Line(L" - Interferring Process: " + target);
                continue;
            }
            // Example: the target "C:\Tools\*.exe" lists "*.exe" in "C:\Tools". A pattern that
            // holds a blank is widened to "*.*".
            std::wstring pattern = target.substr(star);
            if (pattern.find(L' ') != std::wstring::npos)
                pattern = L"*.*";
            // Whether the lister descends into subfolders comes from a <RECURSIVE> mark in the
            // entry's source.
            const bool recursive = ContainsNoCase(entry.source, L"<RECURSIVE>");
            for (const std::wstring& file :
                 listFiles_(WithoutTrailingBackslash(target.substr(0, star)), pattern, recursive)) {
                if (Take(file, ProcessMatch::Exact))
                    Line(L" - Interferring Process: " + file);
            }
        }
    }

    // Step lines for one folder; true when a process of it was taken.
    bool Folder(const std::wstring& folder, const std::wstring& folderLine) {
        // Without bare names, one folder match covers the folder. With them, a folder prefix
        // cannot match a bare name, so each file under the folder whose path contains ".EXE" is
        // matched by its name instead.
        if (!q_.xp64) {
            if (!Take(folder, ProcessMatch::InFolder))
                return false;
            Line(folderLine + L"One or more files in: " + folder);
            return true;
        }
        Line(L" - XP x64/2003 x64 special process test code is being used");
        bool taken = false;
        for (const std::wstring& file : listFiles_(folder, L"*.*", true)) {
            if (ContainsNoCase(file, L".EXE") && Take(file, ProcessMatch::Exact)) {
                Line(L" - Interferring Process: " + file);
                taken = true;
            }
        }
        return taken;
    }

    // Both references must outlive the Search. FindInterferingProcesses keeps them alive through
    // its single Run call.
    const InterferenceQuestion& q_;
    const FileLister& listFiles_;
    InterferenceAnswer answer_;
};

} // namespace

bool InsideFolder(std::wstring_view path, std::wstring_view folder) {
    // Example: the folder "C:\Apps\Foo\" gives the prefix "C:\Apps\Foo\", which takes
    // "C:\Apps\Foo\x.exe". A path equal to the prefix fails the length test, and a blank folder
    // never matches.
    const std::wstring prefix = WithoutTrailingBackslash(folder) + L"\\";
    return !Trim(folder).empty() && path.size() > prefix.size() && StartsWithNoCase(path, prefix);
}

std::vector<RunningProcess> MatchRunningProcesses(const std::vector<RunningProcess>& running,
                                                  std::wstring_view path, ProcessMatch mode,
                                                  const MatchContext& context) {
    std::vector<RunningProcess> matches;
    for (const RunningProcess& process : running) {
        // Spared ids are dropped before any comparison, whatever their path.
        if (std::find(context.spared.begin(), context.spared.end(), process.id) != context.spared.end())
            continue;
        if (Matches(process, path, mode, context))
            matches.push_back(process);
    }
    return matches;
}

std::vector<std::wstring> RunningProcessLines(const std::vector<RunningProcess>& running) {
    std::vector<std::wstring> lines;
    lines.reserve(running.size());
    for (const RunningProcess& process : running)
        lines.push_back(L" - " + process.path + L"    ProcID:" + std::to_wstring(process.id));
    return lines;
}

InterferenceAnswer FindInterferingProcesses(const InterferenceQuestion& question,
                                            const FileLister& listFiles) {
    return Search(question, listFiles).Run();
}

bool DecliningEndsTheRun(std::wstring_view packageType, std::wstring_view programFolder,
                         std::wstring_view oldFolder, bool programFolderProcess) {
    // A patch never ends the run here. An upgrade ends it only when its old and new folders are
    // the same (ignoring case) and a program-folder process is running, as in "C:\App" to
    // "c:\app".
    return packageType != L"Patch" && programFolderProcess && EqualsNoCase(programFolder, oldFolder);
}

} // namespace zev
