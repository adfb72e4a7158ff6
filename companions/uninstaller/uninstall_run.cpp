/*
 * Carries out an uninstall from a parsed definition. RunUninstall builds a Remover whose Run works
 * in a fixed order: recorded programs, account rights, permissions, scheduled-task records, listed
 * files, backed-up files, registry statements, extra files when asked, created folders, and last
 * the definition file, the patch record and install logs. Every step writes into one shared
 * UninstallReport: a log line for each item, notRemoved for what stayed, and a flag when a
 * deletion waits for a restart. The order matters: permission restores read backups that are among
 * the installed files, and tasks must go before the programs they could start. ParseFileRecord and
 * FilesUnder are also used by ExtraFiles, which finds files the definition does not list.
 */
#include "uninstall_run.h"

#include <windows.h>

#include <algorithm>

#include "core/codepage.h"
#include "core/text.h"
#include "definition/definition.h"
#include "permission_tool.h"
#include "platform/components.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "platform/redirection.h"
#include "platform/shared_folders.h"
#include "platform/shell_folders.h"
#include "platform/system_info.h"
#include "system/account_rights.h"
#include "system/registry_statement_apply.h"
#include "system/removal_guard.h"
#include "system/rights_record.h"
#include "uninstall_tasks.h"

namespace zev::uninstall {

namespace {

// Backup folders sit under the program folder, one numbered subfolder per backup set, each with an
// index file that pairs backup names with original paths.
constexpr wchar_t kOverwriteBackups[] = L"OverwriteFileBackups";
constexpr wchar_t kSystemBackups[] = L"SystemFileBackups";
constexpr wchar_t kBackupIndex[] = L"ovindex.dat";

// A line of <UNINSTALLFILES>: the path and its markers.
struct FileRecord {
    // The line with its recognised tags cut out, then trimmed.
    std::wstring path;
    bool component = false;
    bool registered = false;
    bool is64 = false;
    // Set only when <64BIT> or <32BIT> was written. RemoveFile switches redirection only for such
    // records, while RemoveComponent goes by is64 alone.
    bool viewGiven = false;
};

// Example: "C:\App\x.ocx <YESREG> <64BIT>" gives path "C:\App\x.ocx" with registered, is64,
// viewGiven and component all true. A line with no tags keeps every flag false.
FileRecord ParseFileRecord(std::wstring line) {
    FileRecord record;
    const struct {
        const wchar_t* tag;
        bool* flag;
        bool value;
    } tags[] = {{L"<YESREG>", &record.registered, true},
                {L"<NOREG>", &record.registered, false},
                {L"<64BIT>", &record.is64, true},
                {L"<32BIT>", &record.is64, false}};
    bool anyTag = false;
    for (const auto& tag : tags) {
        // The search is case-insensitive, and only the first occurrence of each tag is erased.
        // Tags later in the table win over earlier ones for the same flag, so a line carrying both
        // <YESREG> and <NOREG> ends up not registered.
        const std::size_t at = ToUpper(line).find(tag.tag);
        if (at != std::wstring::npos) {
            *tag.flag = tag.value;
            line.erase(at, std::wcslen(tag.tag));
            anyTag = true;
            if (tag.flag == &record.is64)
                record.viewGiven = true;
        }
    }
    record.path = Trim(line);
    const std::wstring upper = ToUpper(record.path);
    // A .DLL or .OCX counts as a shared component only when the line carried at least one tag. An
    // untagged DLL is removed as a plain file.
    record.component = anyTag && (upper.ends_with(L".DLL") || upper.ends_with(L".OCX"));
    return record;
}

// Every file below `folder`, subfolders included.
std::vector<std::wstring> FilesUnder(const std::wstring& folder) {
    // Walks depth-first with a stack, so the order follows the listing and not the path. A folder
    // that cannot be listed is skipped without any message.
    std::vector<std::wstring> files;
    std::vector<std::wstring> pending = {folder};
    while (!pending.empty()) {
        const std::wstring current = pending.back();
        pending.pop_back();
        WIN32_FIND_DATAW data;
        platform::UniqueFind find(FindFirstFileW(platform::LongPath(JoinPath(current, L"*")).c_str(), &data));
        if (!find)
            continue;
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                pending.push_back(JoinPath(current, name));
            else
                files.push_back(JoinPath(current, name));
        } while (FindNextFileW(find.get(), &data));
    }
    return files;
}

// Every folder below `folder`, deepest first (links to other folders are not followed).
std::vector<std::wstring> FoldersUnder(const std::wstring& folder) {
    // Walks breadth-first by index over a growing vector. Example: root A holding A\B and A\C,
    // with A\B holding A\B\D, gives found = [A, A\B, A\C, A\B\D] and returns [A\B\D, A\C, A\B].
    // The root itself is left out.
    std::vector<std::wstring> found = {folder};
    for (std::size_t next = 0; next < found.size(); ++next) {
        const std::wstring current = found[next];
        WIN32_FIND_DATAW data;
        platform::UniqueFind find(FindFirstFileW(platform::LongPath(JoinPath(current, L"*")).c_str(), &data));
        if (!find)
            continue;
        do {
            const std::wstring name = data.cFileName;
            if (name != L"." && name != L".." && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                found.push_back(JoinPath(current, name));
        } while (FindNextFileW(find.get(), &data));
    }
    // Found level by level: read backwards, every folder comes before its parent.
    return {found.rbegin(), found.rend() - 1};
}

// Holds references to the definition, the command line and the callback, so these must outlive
// Run. RunUninstall makes sure of this by using a temporary within one expression. System facts,
// its own path, the system and WOW64 folders and the shared-folder list are read once, in the
// constructor.
class Remover {
public:
    Remover(const UninstallDefinition& definition, const UninstallCommandLine& commandLine,
            const std::wstring& programFolder, const std::wstring& definitionPath,
            const std::function<void(bool)>& aroundPrograms)
        : d_(definition), c_(commandLine), programFolder_(programFolder), definitionPath_(definitionPath),
          aroundPrograms_(aroundPrograms), system_(platform::GatherSystemInfo(false)),
          self_(platform::ProgramPath()), systemFolder_(platform::SystemSystemFolder()),
          wow64Folder_(platform::SystemWow64Folder()), sharedFolders_(platform::SharedFolders()) {}

    UninstallReport Run(bool removeExtraFiles);

private:
    void Log(const std::wstring& line) { report_.log.push_back(line); }
    // A line that would remove a folder the machine shares (or all of one) removes nothing.
    bool Refused(const std::wstring& path) {
        // Checked against the shared folders captured at construction, not re-read for each path.
        if (!RemovalRefused(path, sharedFolders_))
            return false;
        Log(L"Refused, it would remove a folder the machine shares: " + path);
        Missed(path);
        return true;
    }
    // Feeds notRemoved, which lists items the definition asked to remove that stayed.
    void Missed(const std::wstring& item) { report_.notRemoved.push_back(item); }
    void RunPrograms();
    void RemoveFiles();
    void RemoveFile(const FileRecord& record);
    void RemoveComponent(const FileRecord& record);
    void DeleteOrSchedule(const std::wstring& path);
    void RestoreBackups(const wchar_t* kind, const std::wstring& numbers, bool onlyMissing);
    void UndoRegistry();
    void RemoveFolders(const std::vector<std::wstring>& folders);
    void ReverseRights();
    void RestorePermissions();

    // Borrowed, not owned; see the class comment.
    const UninstallDefinition& d_;
    const UninstallCommandLine& c_;
    std::wstring programFolder_;
    std::wstring definitionPath_;
    const std::function<void(bool)>& aroundPrograms_;
    SystemInfo system_;
    std::wstring self_;
    std::wstring systemFolder_;
    std::wstring wow64Folder_;
    std::vector<std::wstring> sharedFolders_;
    UninstallReport report_;
};

// Runs each recorded command and waits for it to end. Example: `tool.exe /remove` becomes program
// "tool.exe" and arguments "/remove", and the program is then looked for in the program folder.
void Remover::RunPrograms() {
    for (const std::wstring& command : d_.runPrograms) {
        std::wstring program = command;
        std::wstring arguments;
        const std::wstring trimmed = Trim(command);
        // Taken as a quoted program only when there is a closing quote. An unclosed quote falls
        // through to the extension search.
        const std::size_t close = trimmed.starts_with(L'"') ? trimmed.find(L'"', 1) : std::wstring::npos;
        if (close != std::wstring::npos) {
            // A quoted program, as the commands we write carry it.
            program = trimmed.substr(1, close - 1);
            arguments = Trim(std::wstring_view(trimmed).substr(close + 1));
        } else {
            // The extensions are tried in list order on the whole command, so the first listed one
            // found wins, not the one found earliest. The +4 is the length of each extension. When
            // none is found, the whole command is the program and there are no arguments.
            for (const wchar_t* extension : {L".EXE", L".COM", L".BAT", L".PIF"}) {
                const std::size_t at = ToUpper(command).find(extension);
                if (at != std::wstring::npos) {
                    program = Trim(command.substr(0, at + 4));
                    arguments = Trim(command.substr(at + 4));
                    break;
                }
            }
        }
        // A program named without a backslash is taken as relative to the program folder.
        if (program.find(L'\\') == std::wstring::npos)
            program = JoinPath(programFolder_, program);
        unsigned long code = 0;
        const bool ran = platform::RunAndWaitPumping(program, arguments, SW_SHOWNORMAL, &code);
        // The exit code is only logged. A program that fails or cannot start does not add to
        // notRemoved.
        Log(L"Run program: " + command +
            (ran ? L" - exit code " + std::to_wstring(code) : L" - could not be started"));
    }
}

// Ends in one of four outcomes: removed, already gone (not counted as missed), deleted at restart,
// or counted as missed.
void Remover::DeleteOrSchedule(const std::wstring& path) {
    // Most files go at the first try; a read-only one needs its attributes cleared first.
    bool deleted = platform::DeleteFilePath(path);
    if (!deleted && GetLastError() == ERROR_ACCESS_DENIED) {
        platform::SetAttributes(path, FILE_ATTRIBUTE_NORMAL);
        deleted = platform::DeleteFilePath(path);
    }
    if (deleted) {
        Log(L"Removed file: " + path);
        return;
    }
    // Captured before MoveFileExW, so the final message names the deletion's error, not the
    // scheduling one.
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        Log(L"Already gone: " + path);
        return;
    }
    // In use: the system removes it when the computer restarts.
    if (MoveFileExW(platform::LongPath(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
        report_.scheduledForRestart = true;
        Log(L"In use, removed at restart: " + path);
        return;
    }
    Log(L"Could not be removed: " + path + L" (" + platform::SystemErrorText(error) + L")");
    Missed(path);
}

// Decrements the component's shared count and removes the file only when no other program still
// counts it. It unregisters the file first when the record says it was registered.
void Remover::RemoveComponent(const FileRecord& record) {
    // A 32-bit program counts system components under the folder they really went to.
    std::wstring countPath = record.path;
    // Example: a 32-bit component recorded under systemFolder_ on 64-bit Windows is counted with
    // systemFolder_ replaced by wow64Folder_, since that is where its count was kept.
    if (system_.Is64BitWindows && !record.is64 && !wow64Folder_.empty() &&
        ContainsNoCase(record.path, systemFolder_))
        countPath = ReplaceAllNoCase(record.path, systemFolder_, wow64Folder_);
    const RegistryView view = record.is64 ? RegistryView::View64 : RegistryView::View32;
    // Anything other than reaching zero keeps the file. That includes a failed count update, so a
    // component whose count cannot be read is never deleted.
    if (platform::UpdateSharedDllCount(countPath, view, -1, false) != platform::kSharedDllReachedZero) {
        Log(L"Still used by other programs, kept: " + record.path);
        return;
    }
    // For 64-bit records on 64-bit Windows, redirection stays switched for both the unregistering
    // and the deletion, until this method returns.
    platform::RedirectionGuard view64(record.is64 && system_.Is64BitWindows);
    if (record.registered) {
        // A 64-bit component is unregistered by running the registration program from the system
        // folder. A 32-bit one goes through the entry point called by CallRegistrationEntry.
        const bool ok = record.is64 ? platform::RunRegistrationProgram(systemFolder_, record.path, true)
                                    : platform::CallRegistrationEntry(record.path, true);
        // A failed unregistering is only logged; the file is still deleted.
        Log((ok ? L"Unregistered: " : L"Could not be unregistered: ") + record.path);
    }
    DeleteOrSchedule(record.path);
}

void Remover::RemoveFile(const FileRecord& record) {
    // The definition file is deleted at the end of Run, after every list has been worked through.
    if (EqualsNoCase(record.path, self_) || EqualsNoCase(record.path, definitionPath_))
        return; // both go last
    if (Refused(record.path))
        return;
    if (record.component) {
        RemoveComponent(record);
        return;
    }
    // Switched only when the line explicitly said <64BIT>. Untagged lines keep the default view.
    platform::RedirectionGuard view64(record.viewGiven && record.is64 && system_.Is64BitWindows);
    // For a wildcard, every matching file in that folder is collected before any is deleted, so
    // the search handle is not walked while files vanish. Matching folders are ignored, and no
    // match removes nothing.
    if (record.path.find_first_of(L"*?") != std::wstring::npos) {
        const std::wstring folder = platform::FolderOf(record.path);
        WIN32_FIND_DATAW data;
        platform::UniqueFind find(FindFirstFileW(platform::LongPath(record.path).c_str(), &data));
        std::vector<std::wstring> matches;
        if (find) {
            do {
                if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    matches.push_back(JoinPath(folder, data.cFileName));
            } while (FindNextFileW(find.get(), &data));
        }
        for (const std::wstring& path : matches)
            DeleteOrSchedule(path);
        return;
    }
    if (platform::FolderExists(record.path)) {
        // A folder the definition names for removal goes with what the program put into it.
        for (const std::wstring& inner : FilesUnder(record.path))
            DeleteOrSchedule(inner);
        // FoldersUnder leaves out the named folder itself. Appending it last makes it the final
        // try, after its subfolders have been emptied.
        std::vector<std::wstring> folders = FoldersUnder(record.path);
        folders.push_back(record.path);
        RemoveFolders(folders);
        return;
    }
    DeleteOrSchedule(record.path);
}

void Remover::RemoveFiles() {
    for (const std::wstring& line : d_.files)
        RemoveFile(ParseFileRecord(line));
}

// `numbers` is a comma list, e.g. "1,3" for root\1 and root\3. Each index line reads
// "backupname<TO>originalpath", optionally tagged <64BIT> to restore with redirection switched. A
// backup that is restored, or skipped because onlyMissing found the original present, is deleted.
// One that cannot be copied back stays.
void Remover::RestoreBackups(const wchar_t* kind, const std::wstring& numbers, bool onlyMissing) {
    const std::wstring root = JoinPath(programFolder_, kind);
    for (const std::wstring& number : Split(numbers, L',')) {
        const std::wstring folder = JoinPath(root, Trim(number));
        const std::wstring index = JoinPath(folder, kBackupIndex);
        const auto bytes = platform::ReadFileBytes(index);
        // A blank entry, or a folder whose index cannot be read, is passed over and its files stay
        // untouched.
        if (Trim(number).empty() || !bytes)
            continue;
        platform::SetAttributes(folder, FILE_ATTRIBUTE_NORMAL);
        bool allBack = true;
        for (const std::wstring& raw : SplitFileText(TextFromFileBytes(*bytes))) {
            std::wstring line = Trim(raw);
            const std::size_t to = ToUpper(line).find(L"<TO>");
            // Lines without <TO> are ignored.
            if (to == std::wstring::npos)
                continue;
            const bool is64 = ContainsNoCase(line, L"<64BIT>");
            line = ReplaceAllNoCase(line, L"<64BIT>", L"");
            const std::wstring backup = JoinPath(folder, line.substr(0, to));
            const std::wstring original = line.substr(to + 4);
            platform::RedirectionGuard view64(is64 && system_.Is64BitWindows);
            // With onlyMissing, an original that still exists is kept. Its backup is deleted
            // anyway, because the flow falls through to the deletion below.
            if (onlyMissing && platform::FileExists(original)) {
                Log(L"Kept the newer file in use by other programs: " + original);
            } else {
                platform::SetAttributes(original, FILE_ATTRIBUTE_NORMAL);
                const bool copied = CopyFileW(platform::LongPath(backup).c_str(),
                                              platform::LongPath(original).c_str(), FALSE);
                // The backup, its index and its folder all stay, and the original is counted as
                // missed.
                if (!copied) {
                    Log(L"Could not be put back: " + original + L" (its backup stays in " + backup + L")");
                    Missed(original);
                    allBack = false;
                    continue;
                }
                Log(L"Put back: " + original);
            }
            platform::SetAttributes(backup, FILE_ATTRIBUTE_NORMAL);
            platform::DeleteFilePath(backup);
        }
        // The index and the folder go only if no line failed to copy. RemoveFolder can still fail
        // when other files remain in the folder.
        if (allBack) {
            platform::SetAttributes(index, FILE_ATTRIBUTE_NORMAL);
            platform::DeleteFilePath(index);
            platform::RemoveFolder(folder);
        }
    }
    // The root is tried after every set. Its removal depends on whether any numbered folder
    // stayed.
    platform::SetAttributes(root, FILE_ATTRIBUTE_NORMAL);
    platform::RemoveFolder(root);
}

void Remover::UndoRegistry() {
    // The 64-bit view becomes the default only when 64BITMODE is exactly "1" after trimming and
    // Windows is 64-bit. Statements that name their own view are left to ApplyRegistryStatement.
    const RegistryView defaultView = Trim(d_.Value(L"64BITMODE")) == L"1" && system_.Is64BitWindows
                                         ? RegistryView::View64
                                         : RegistryView::View32;
    // Applied last to first, so a later statement is undone before an earlier one it may depend
    // on. The result text of each statement is appended to its log line.
    for (auto it = d_.registry.rbegin(); it != d_.registry.rend(); ++it)
        Log(L"Registry: " + *it + ApplyRegistryStatement(*it, defaultView, system_.Is64BitWindows));
}

// Only empty folders can go. A folder that stays is logged but not counted as missed, unlike a
// refused one.
void Remover::RemoveFolders(const std::vector<std::wstring>& folders) {
    for (const std::wstring& folder : folders) {
        if (!platform::FolderExists(folder) || Refused(folder))
            continue;
        platform::SetAttributes(folder, FILE_ATTRIBUTE_NORMAL);
        if (platform::RemoveFolder(folder))
            Log(L"Removed folder: " + folder);
        else
            Log(L"Folder not empty, kept: " + folder);
    }
}

// Applies each MODIFYRIGHTS record as it was written, adding or removing the right it names.
// Records that cannot be parsed are left and logged.
void Remover::ReverseRights() {
    const std::vector<std::wstring> values = d_.Values(L"MODIFYRIGHTS");
    if (values.empty())
        return;
    const std::unique_ptr<AccountRights> rights = SystemAccountRights();
    bool changed = false;
    for (const std::wstring& value : values) {
        const auto record = ParseRightsRecord(value);
        if (!record) {
            Log(L"Rights record not understood, left: " + value);
            continue;
        }
        const bool done = rights->SetAccountRight(record->add, record->account, record->right);
        changed = changed || done;
        Log(std::wstring(L"Rights: ") + (record->add ? L"add " : L"remove ") + record->right + L" for " +
            record->account + (done ? L"" : L" - failed"));
        if (!done)
            Missed(L"Right " + record->right + L" of " + record->account);
    }
    // The security policy is refreshed only after at least one change succeeded.
    if (changed) {
        rights->RefreshSecurityPolicy(true, true);
        rights->RefreshSecurityPolicy(false, true);
    }
}

// Restores (and uninstall-time changes) run through the permission tool, before the files go: the
// backups they read are among the installed files.
void Remover::RestorePermissions() {
    const std::vector<std::wstring> lines = d_.Values(L"ACLCUSTOMLINE");
    if (lines.empty())
        return;
    // The tool is written to the system temp folder for this run and deleted afterwards. If it
    // cannot be written, every line counts as missed.
    const std::wstring tool = JoinPath(platform::SystemTempFolder(), kPermissionToolName);
    if (!WritePermissionTool(tool)) {
        Log(L"The permission tool could not be written to " + tool + L"; permissions left as they are");
        for (const std::wstring& line : lines)
            Missed(L"Permissions: " + line);
        return;
    }
    for (const std::wstring& written : lines) {
        // "<IMP>" marks a backup taken as the logged-on user; this program restores as itself.
        const std::wstring line = Trim(ReplaceAllNoCase(written, L"<IMP>", L""));
        unsigned long code = 0;
        const bool ran = platform::RunAndWaitPumping(tool, line, SW_HIDE, &code);
        Log(L"Permissions: " + line +
            (ran ? L" - exit code " + std::to_wstring(code)
                 : L" - the permission tool could not be started"));
        // A non-zero exit code counts the line as missed, just like a tool that could not start.
        if (!ran || code != 0)
            Missed(L"Permissions: " + line);
    }
    platform::DeleteFilePath(tool);
}

// The order of the steps below is part of the contract described in the file overview. Each step
// only appends to report_, which is returned at the end.
UninstallReport Remover::Run(bool removeExtraFiles) {
    Log(L"Uninstalling " + d_.Value(L"NAME") + L" " + Trim(d_.Value(L"VERSION")) + L" from " +
        programFolder_);
    // The callback brackets the programs only when there are programs and a callback was given.
    // With an empty list it is never called.
    const bool programs = !d_.runPrograms.empty() && aroundPrograms_;
    if (programs)
        aroundPrograms_(true);
    RunPrograms();
    if (programs)
        aroundPrograms_(false);
    // Rights and permissions go before the files, because the permission backups are among the
    // installed files.
    ReverseRights();
    RestorePermissions();
    // Tasks go before the files: a task still registered could start a program being removed.
    ProcessTaskRecords(d_.tasks, system_.ProcessUser, [this](const std::wstring& line, bool failed) {
        Log(line);
        if (failed)
            Missed(line);
    });
    RemoveFiles();
    // An upgrade removal leaves both backup sets alone. The system-file set restores only
    // originals that are missing, so files other programs still use are kept.
    if (!c_.upgradeRemoval) {
        RestoreBackups(kOverwriteBackups, d_.Value(L"OVFOLDERNUM"), false);
        RestoreBackups(kSystemBackups, d_.Value(L"SFBFOLDERNUM"), true);
    }
    if (!c_.keepRegistry)
        UndoRegistry();
    else
        Log(L"Registry statements left to the new version");
    // Files the definition does not list are removed only when asked. The running uninstaller
    // itself is always spared.
    if (removeExtraFiles) {
        for (const std::wstring& path : ExtraFiles(d_, programFolder_, definitionPath_)) {
            if (!EqualsNoCase(path, self_))
                DeleteOrSchedule(path);
        }
    }
    // Created folders are recorded deepest first, and only those left empty by the steps above can
    // be removed.
    RemoveFolders(d_.createdFolders);

    // The definition file and the read-only log the install left in the folder.
    platform::SetAttributes(definitionPath_, FILE_ATTRIBUTE_NORMAL);
    platform::DeleteFilePath(definitionPath_);
    // The record of the patches goes with the program (a patch's own uninstall leaves it to the program):
    // setup writes it after the uninstall file, so no list names it.
    const std::wstring patches = JoinPath(programFolder_, L"zevpatch.dat");
    // Skipped when the definition's TYPE is "Patch".
    if (!EqualsNoCase(Trim(d_.Value(L"TYPE")), L"Patch") && platform::FileExists(patches))
        DeleteOrSchedule(patches);
    // Every "Install Log-*.txt" in the program folder is removed as well.
    WIN32_FIND_DATAW data;
    platform::UniqueFind logs(
        FindFirstFileW(platform::LongPath(JoinPath(programFolder_, L"Install Log-*.txt")).c_str(), &data));
    if (logs) {
        do {
            DeleteOrSchedule(JoinPath(programFolder_, data.cFileName));
        } while (FindNextFileW(logs.get(), &data));
    }
    return report_;
}

} // namespace

// Compares whole paths without regard to case. A listed folder or wildcard entry matches only its
// own literal text, so the files beneath it count as extra. The definition file is never returned.
std::vector<std::wstring> ExtraFiles(const UninstallDefinition& definition, const std::wstring& folder,
                                     const std::wstring& definitionPath) {
    std::vector<std::wstring> listed;
    for (const std::wstring& line : definition.files)
        listed.push_back(ToUpper(ParseFileRecord(line).path));
    std::vector<std::wstring> extra;
    for (const std::wstring& path : FilesUnder(folder)) {
        if (EqualsNoCase(path, definitionPath) ||
            std::find(listed.begin(), listed.end(), ToUpper(path)) != listed.end())
            continue;
        extra.push_back(path);
    }
    return extra;
}

UninstallReport RunUninstall(const UninstallDefinition& definition, const UninstallCommandLine& commandLine,
                             const std::wstring& programFolder, const std::wstring& definitionPath,
                             bool removeExtraFiles, const std::function<void(bool)>& aroundPrograms) {
    // A temporary Remover lives for this one expression, which keeps its borrowed references valid
    // for the whole of Run.
    return Remover(definition, commandLine, programFolder, definitionPath, aroundPrograms)
        .Run(removeExtraFiles);
}

} // namespace zev::uninstall
