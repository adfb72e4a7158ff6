/*
 * Runs the file phase of an install. FilePhase walks the install entries in order and routes each
 * by its target: a system file, a wildcard set, the uninstaller, a component or a plain file, each
 * copied, backed up, replaced, registered or reference-counted as its kind needs. Per-entry state
 * (bitness, registration, redirection switching, the last known folder) lives in the object and is
 * reset at the start of each entry. Each copy is journaled before the file is made. The files that
 * go on InstalledFiles are what RollbackInstall later removes. With error mode 0 an entry's error
 * ends only that entry; above 0 it throws FilePhaseFailure.
 */
#include "engine/copy_files.h"

#include <windows.h>

#include <algorithm>
#include <functional>

#include "core/text.h"
#include "core/version_compare.h"
#include "engine/backups.h"
#include "engine/copy_rules.h"
#include "engine/file_ops.h"
#include "engine/in_use_replacement.h"
#include "engine/progress.h"
#include "engine/registration.h"
#include "engine/written_paths.h"
#include "log/install_log_lines.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/redirection.h"
#include "platform/restart_moves.h"
#include "platform/version_info.h"
#include "run/end_setup.h"
#include "run/exit_codes.h"
#include "run/notices.h"
#include "run/texts.h"
#include "system/install_journal_file.h"

namespace zev {

namespace {

constexpr wchar_t kNoRegistration[] =
    L" - Skipping registration of file since Registration Mode is not enabled";
constexpr wchar_t kDone[] = L" - Done processing this file";
// With more subfolders than this, the recursive search result is dropped and only the top folder
// is copied.
constexpr int kMaxRecursiveFolders = 32760;

// For System, registration is chosen in SystemFile and references are counted only for component
// paths. For Component, registration is decided per target and references are counted outside the
// program folder.
enum class Variant { System, Component };

struct SplitPath {
    std::wstring folder;
    std::wstring name;
};

// Splits at the last backslash, e.g. C:\A\b.txt gives C:\A and b.txt, and C:\b.txt gives C: and
// b.txt. Without a backslash the folder is empty.
SplitPath Split(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos)
        return {L"", path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

// Stops the entry: its error mode decides whether that stops the install.
struct EntrySkipped {};

// One pass over the install entries. CopyFiles makes a fresh one each time, since marks_,
// marksTaken_ and written_ accumulate.
class FilePhase {
public:
    explicit FilePhase(Setup& setup) : setup_(setup), s_(setup.settings), f_(setup.folders) {}

    void Run();

private:
    void ProcessEntry(int number, InstallEntry entry);
    void SystemFile(InstallEntry& entry, std::wstring target);
    void OtherEntry(int number, const InstallEntry& entry, const std::wstring& source,
                    const std::wstring& target);
    void SingleFile(const InstallEntry& entry, const std::wstring& source, const std::wstring& target);
    void NewComponent(const InstallEntry& entry, const std::wstring& source, const std::wstring& target,
                      bool wildcard);
    void Wildcard(const InstallEntry& entry, const std::wstring& source, const std::wstring& target);
    void WildcardFile(const InstallEntry& entry, const std::wstring& source, const std::wstring& target,
                      const std::wstring& targetRoot);
    void UninstallerEntry(const std::wstring& source, const std::wstring& target);
    void VersionedReplacement(const InstallEntry& entry, Variant variant, const std::wstring& source,
                              const std::wstring& target, bool wildcard);
    void Register(const std::wstring& path);
    bool Unregister(const std::wstring& path);
    void CountReference(const std::wstring& target, bool existed);
    void CheckCopy(const InstallEntry& entry, const CopyOutcome& copy);
    // Makes the target folder when it is missing; the last folder known to exist is not asked again.
    bool EnsureFolder(const InstallEntry& entry, const std::wstring& folder, const std::wstring& sourceFolder,
                      bool announce);
    // Clears an existing file's attributes, backs it up and deletes it; false when it is in use and was
    // handed to the restart instead (the entry is then done).
    bool ReplaceOriginal(const InstallEntry& entry, const std::wstring& source, const std::wstring& target,
                         bool systemBackup, bool unregistered = false);
    void HandToRestart(const InstallEntry& entry, const std::wstring& source, const std::wstring& target,
                       bool versioned, bool backupAtRestart);
    void PutOriginalBack(const std::wstring& target, bool systemBackup,
                         std::optional<std::uint32_t> attributes);
    void RestoreBaseRedirection(bool afterLoop);
    bool ExistingFilesTest();
    // Whether a target is there: a folder this run made holds only what this run put into it, which
    // spares a look at the disk for every file of a fresh install.
    bool TargetExists(const std::wstring& target) const;
    bool FreshFolder(const std::wstring& folder) const;
    // Copies into the install (counting the size) and remembers what this run wrote.
    CopyOutcome Copy(const std::wstring& source, const std::wstring& target) {
        // Only a file that was not there is the journal's to remove; a replaced one has its backup. The
        // record is written before the file is made, so a killed run leaves no file it does not name.
        if (!TargetExists(target))
            JournalChange(setup_, JournalKind::File, target);
        CopyOutcome outcome = CopyFileRaw(setup_, source, target, true);
        // Stored upper-cased, so TargetExists can look a target up without regard to case.
        if (outcome)
            written_.insert(ToUpper(target));
        return outcome;
    }
    void EndForExistingFiles();

    // An error of the current entry: with error mode above 0 it ends the install, with 0 it is passed
    // over and the entry goes on (callers skip what cannot follow).
    void Failed(const InstallEntry& entry, long number, const std::wstring& description);
    [[noreturn]] void FailInstall(long number, const std::wstring& description);

    bool Is64BitWindows() const { return setup_.system.Is64BitWindows; }
    // The base redirection state that entries return to after a switch: off for a 64-bit install
    // on 64-bit Windows, on otherwise.
    bool BaseRedirectionDisabled() const { return s_.INSTALLAS64BIT && Is64BitWindows(); }
    std::wstring SharedCountPath(const std::wstring& target) const;
    // Tags the target for InstalledFiles, e.g. C:\App\x.ocx<64BIT><NOREG>; RollbackInstall parses
    // these tags back.
    std::wstring Marked(const std::wstring& target) const {
        return target + (is64_ ? L"<64BIT>" : L"<32BIT>") + (register_ ? L"<YESREG>" : L"<NOREG>");
    }

    Setup& setup_;
    Settings& s_;
    const Folders& f_;
    // Entry numbers at which the progress bar advances; marksTaken_ counts the steps taken, up to
    // 11.
    std::vector<int> marks_;
    int marksTaken_ = 0;
    // Set when a system file entry moved redirection away from the base state; the next entry, or
    // the end of the loop, moves it back.
    bool redirectionSwitched_ = false;
    // The current entry's bitness, used for registration, reference counts and backup tags; each
    // entry starts from INSTALLAS64BIT.
    bool is64_ = false;
    bool register_ = false;
    // Set by WildcardFile on finding an existing file in the program folder; it ends both the
    // wildcard loop and the entry loop.
    bool stop_ = false;
    std::wstring knownFolder_;
    // Upper-cased targets this run has copied, consulted by TargetExists for folders this run
    // made.
    WrittenPaths written_;
};

// Returns only when the error mode is 0 or below. The callers then skip what cannot follow,
// usually by throwing EntrySkipped.
void FilePhase::Failed(const InstallEntry& entry, long number, const std::wstring& description) {
    if (entry.errorMode > 0)
        FailInstall(number, description);
}

// Not caught by ProcessEntry, which catches only EntrySkipped, so the failure leaves CopyFiles.
void FilePhase::FailInstall(long number, const std::wstring& description) {
    throw FilePhaseFailure{ErrorReport{number, description}};
}

// A 32-bit write to the system folder lands in SysWow64 only while redirection is on, so only then
// is the path rewritten, e.g. <system folder>\x.dll becomes <SysWow64 folder>\x.dll.
std::wstring FilePhase::SharedCountPath(const std::wstring& target) const {
    // A 32-bit program counts system components under the folder they really went to.
    if (Is64BitWindows() && !platform::Redirection::IsDisabled() && !f_.SysWow64Folder.empty() &&
        ContainsNoCase(target, f_.SystemFolder))
        return ReplaceAllNoCase(target, f_.SystemFolder, f_.SysWow64Folder);
    return target;
}

void FilePhase::Register(const std::wstring& path) {
    Step(setup_, is64_ ? L" - Register the file (64-bit)" : L" - Register the file (32-bit)");
    const bool ok = RegisterFile(setup_, path, is64_);
    // A failed registration is only logged; the entry goes on.
    Step(setup_,
         ok ? L" - File registration succeeded"
            : L" - File registration failed (the file may not be self-registration capable in which case "
              L"this is OK)");
}

// Its result serves VersionedReplacement as "was registered", which decides whether a rollback
// registers the original again.
bool FilePhase::Unregister(const std::wstring& path) {
    Step(setup_, is64_ ? L" - Unregister existing file (64-bit)" : L" - Unregister existing file (32-bit)");
    return UnregisterFile(setup_, path, is64_);
}

void FilePhase::CountReference(const std::wstring& target, bool existed) {
    Step(setup_, L" - Creating/Modifying DLL reference counter");
    // existed tells the counter whether the file was already there. Only a written count puts the
    // marked target on InstalledFiles, so after a failed count the rollback does not remove the
    // file.
    if (AddSharedDllReference(setup_, SharedCountPath(target), is64_, existed) == kSharedDllWritten) {
        Step(setup_, L" - Success in creating/modifying DLL reference counter");
        setup_.install.InstalledFiles.push_back(Marked(target));
    } else {
        Step(setup_, L" - Failure in creating/modifying DLL reference counter");
    }
}

void FilePhase::CheckCopy(const InstallEntry& entry, const CopyOutcome& copy) {
    // The copy succeeded, but Complete() can still report it as incomplete; this is only logged.
    if (copy.Complete())
        Step(setup_, L" - File copied successfully");
    else
        Step(setup_, entry.errorMode == 0 ? L" - WARNING: Seemingly unsuccessful file copy - error mode is 0"
                                          : L" - WARNING: Possibly unsuccessful file copy");
}

bool FilePhase::EnsureFolder(const InstallEntry& entry, const std::wstring& folder,
                             const std::wstring& sourceFolder, bool announce) {
    // An empty folder (a target with no backslash) counts as existing. The last folder that was
    // found or made is trusted without another disk check; the comparison ignores case.
    if (folder.empty() || EqualsNoCase(folder, knownFolder_) || platform::FolderExists(folder)) {
        knownFolder_ = folder;
        return true;
    }
    if (announce)
        Step(setup_, L" - The target folder does not exist");
    Step(setup_, L" - Creating target folder: " + folder);
    try {
        std::optional<std::uint32_t> attributes;
        // Unless CdFlag is set, the source folder's attributes are passed on, so a hidden source
        // folder gives a hidden target folder.
        if (!setup_.run.CdFlag)
            attributes = platform::FileAttributes(sourceFolder);
        CreateFolderPath(setup_, folder, true, attributes);
    } catch (const SetupError& error) {
        // With error mode 0, Failed returns and the caller skips the entry or folder.
        Failed(entry, 255, error.description());
        return false;
    }
    knownFolder_ = folder;
    return true;
}

// Returns redirection to the base state: reverted for a 32-bit install, disabled for a 64-bit one.
// It runs at the start of each entry and once after the loop; afterLoop only changes the log
// wording. A failure ends the install whatever the error mode.
void FilePhase::RestoreBaseRedirection(bool afterLoop) {
    if (!redirectionSwitched_ || !Is64BitWindows())
        return;
    // Cleared before switching, so a failed attempt is not repeated by the next call.
    redirectionSwitched_ = false;
    const std::wstring which = afterLoop ? L"system file" : L"file";
    if (!s_.INSTALLAS64BIT) {
        Step(setup_, L" - Previously a " + which +
                         L" turned off 64-bit filesystem redirection so it must be re-enabled");
        if (!platform::Redirection::Revert()) {
            Step(setup_,
                 L" - ERROR: 64-bit redirection could not be re-enabled.  Install MUST be cancelled as the "
                 L"installation otherwise will not be correct!");
            FailInstall(250, L"64-bit file-system redirection could not be re-enabled");
        }
        Step(setup_, L" - 64-bit filesystem redirection turned back on successfully");
    } else {
        Step(setup_, L" - Previously a " + which +
                         L" turned on 64-bit filesystem redirection so it must be turned back off");
        if (!platform::Redirection::Disable()) {
            Step(setup_,
                 L" - ERROR: 64-bit redirection could not be turned back off.  Install MUST be cancelled as "
                 L"the installation otherwise will not be correct!");
            FailInstall(250, L"64-bit file-system redirection could not be turned back off");
        }
        Step(setup_, L" - 64-bit filesystem redirection turned back off successfully");
    }
}

bool FilePhase::FreshFolder(const std::wstring& folder) const {
    // The program folder counts as fresh when this run made it.
    if (setup_.install.ProgramPathMade && EqualsNoCase(folder, f_.ProgramFolder))
        return true;
    const std::vector<std::wstring>& created = setup_.install.CreatedFolders;
    const std::wstring upper = ToUpper(folder);
    // Binary search on upper-cased names, so CreatedFolders must be sorted that way by whoever
    // fills it.
    const auto at =
        std::lower_bound(created.begin(), created.end(), upper,
                         [](const std::wstring& a, const std::wstring& b) { return ToUpper(a) < b; });
    return at != created.end() && ToUpper(*at) == upper;
}

bool FilePhase::TargetExists(const std::wstring& target) const {
    // In a folder this run made, a file missing from written_ cannot exist, which spares the disk
    // check. A file that MayHold reports is still confirmed on disk.
    if (FreshFolder(Split(target).folder))
        return written_.MayHold(ToUpper(target)) && platform::FileExists(target);
    return platform::FileExists(target);
}

bool FilePhase::ExistingFilesTest() {
    // Patches expect to overwrite files, so they never stop here.
    if (setup_.run.PackageType == L"Patch")
        return false;
    Step(setup_,
         L" - Check to see if any files to copy already exist in the path the user wants to install to");
    // A program folder this install has just made is empty.
    if (setup_.install.ProgramPathMade)
        return false;
    const auto& entries = s_.InstallEntries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const InstallEntry& entry = entries[i];
        // Passes over the uninstaller entry (UninstallerEntryIndex is 1-based), empty targets,
        // system-folder targets and wildcard sources. WildcardFile checks the wildcard sources
        // file by file instead.
        if (static_cast<int>(i) + 1 == s_.UninstallerEntryIndex || entry.target.empty())
            continue;
        if (ContainsNoCase(entry.target, f_.SystemFolder) || entry.source.find(L"*.") != std::wstring::npos)
            continue;
        // Any other existing target inside the program folder stops the install before anything is
        // copied.
        if (InProgramFolder(entry.target, f_.ProgramFolder) && platform::FileExists(entry.target))
            return true;
    }
    return false;
}

void FilePhase::EndForExistingFiles() {
    RunState& run = setup_.run;
    // Text 36 is the caption. SilentMode 0 shows the notice, 2 writes the return error, and any
    // other mode shows nothing.
    run.TheCaptionLine = Text(run, 36);
    if (run.SilentMode == 0)
        ShowNotice(setup_);
    else if (run.SilentMode == 2)
        WriteReturnError(
            setup_,
            L"One or more of the files that need to be installed already exist in the target folder.");
    run.SetupExitCode = kExitFilesExist;
    setup_.install.ExistingFilesAbort = true;
}

void FilePhase::Run() {
    InstallState& install = setup_.install;
    Step(setup_, L" - VersionInfo object initiated");
    if (ExistingFilesTest()) {
        EndForExistingFiles();
        return;
    }
    // These lists start empty for this run; RollbackInstall works from them.
    install.CreatedFolders.clear();
    install.InstalledFiles.clear();
    const int count = static_cast<int>(s_.InstallEntries.size());
    marks_ = ProgressMarks(count);
    Step(setup_, L" - Start looping through files to install");
    for (int number = 1; number <= count && !stop_; ++number)
        ProcessEntry(number, s_.InstallEntries[static_cast<std::size_t>(number - 1)]);

    // Brings the steps taken up to 11, so the bar advances 11 times in all, however many marks the
    // loop met.
    for (; marksTaken_ < 11; ++marksTaken_)
        ProgressStep(setup_);
    // The indexes are closed and base redirection restored before either the rollback or the
    // sealing.
    CloseBackupIndexes(setup_);
    RestoreBaseRedirection(true);
    // Set by WildcardFile in the middle of the loop, so some files may already have been copied.
    if (install.ExistingFilesAbort) {
        // What the loop copied before it met the existing file goes again.
        RollbackInstall(setup_);
        EndForExistingFiles();
        return;
    }
    SealBackupFolders(setup_);
}

void FilePhase::ProcessEntry(int number, InstallEntry entry) {
    // The progress bar advances when the entry number is one of the marks, at most 11 times.
    if (std::find(marks_.begin(), marks_.end(), number) != marks_.end() && marksTaken_ < 11) {
        ProgressStep(setup_);
        ++marksTaken_;
    }
    BlankLine(setup_);
    Step(setup_, L" - Processing file (ERROR MODE " + std::to_wstring(entry.errorMode) + L"): " +
                     entry.source + L"<TO>" + entry.target);
    try {
        if (ContainsNoCase(entry.target, L"<FOLDERNOTFOUND>")) {
            Step(setup_, L" - ERROR: The folder could not be located - NOT copied.");
            Failed(entry, 76, L"Path not found: " + entry.target);
            return;
        }
        Step(setup_, L" - Getting just the folder path and just the filename of the TARGET");
        Step(setup_, L" - Getting just the folder path and just the filename of the SOURCE");
        Step(setup_, L" - Starting Conditional Testing");
        // Undoes the previous entry's redirection switch before this entry's paths are judged.
        RestoreBaseRedirection(false);
        is64_ = s_.INSTALLAS64BIT;
        register_ = false;
        const std::wstring upper = ToUpper(entry.target);
        // A target is a system file when it holds the system folder (ignoring case) or one of the
        // two system folder tags.
        const bool systemFile =
            (!f_.SystemFolder.empty() && upper.find(ToUpper(f_.SystemFolder)) != std::wstring::npos) ||
            upper.find(L"<SYSTEMFOLDER64BIT>") != std::wstring::npos ||
            upper.find(L"<SYSTEMFOLDER32BIT>") != std::wstring::npos;
        if (systemFile)
            SystemFile(entry, entry.target);
        else
            OtherEntry(number, entry, entry.source, entry.target);
    } catch (const EntrySkipped&) {
        // The entry's error mode is 0: the install goes on with the next entry.
    }
}

void FilePhase::SystemFile(InstallEntry& entry, std::wstring target) {
    Step(setup_, L" - File is a system file");
    // Decided once here; VersionedReplacement keeps it for the System variant.
    register_ = ShouldRegisterSystemFile(s_.REGISTRATIONMODE, entry.registrationMode);
    if (ContainsNoCase(target, L"<SYSTEMFOLDER32BIT>")) {
        Step(setup_, L" - This system file needs to go in 32-bit system folder");
        target = ReplaceAllNoCase(target, L"<SYSTEMFOLDER32BIT>", f_.SystemFolder);
        // A 64-bit install on 64-bit Windows runs with redirection off; turning it on makes the
        // system folder path reach the 32-bit folder, so is64_ becomes false.
        if (s_.INSTALLAS64BIT && Is64BitWindows()) {
            Step(setup_, L" - Turning on 64-bit filesystem redirection");
            if (!platform::Redirection::Revert()) {
                Step(setup_,
                     L" - ERROR: 64-bit redirection could not be enabled.  Install MUST be cancelled as the "
                     L"installation otherwise will not be correct!");
                Failed(entry, 250, L"64-bit file-system redirection could not be enabled");
                // Reached only with error mode 0, since Failed throws otherwise; only this entry
                // is dropped.
                throw EntrySkipped{};
            }
            Step(setup_, L" - 64-bit filesystem redirection turned on successfully");
            is64_ = false;
            redirectionSwitched_ = true;
        }
    }
    if (ContainsNoCase(target, L"<SYSTEMFOLDER64BIT>")) {
        Step(setup_, L" - This system file needs to go in 64-bit system folder");
        if (!Is64BitWindows()) {
            Step(setup_,
                 L" - This OS is only 32-bit and thus this file cannot go to the 64-bit system folder as it "
                 L"doesn't exist!");
        } else {
            target = ReplaceAllNoCase(target, L"<SYSTEMFOLDER64BIT>", f_.SystemFolder);
            // A 32-bit install runs with redirection on; turning it off makes the system folder
            // path reach the 64-bit folder.
            if (!s_.INSTALLAS64BIT) {
                Step(setup_, L" - Turning off 64-bit filesystem redirection");
                if (!platform::Redirection::Disable()) {
                    Step(setup_,
                         L" - ERROR: 64-bit redirection could not be disabled.  Install MUST be cancelled "
                         L"as the installation otherwise will not be correct!");
                    Failed(entry, 250, L"64-bit file-system redirection could not be disabled");
                    throw EntrySkipped{};
                }
                Step(setup_, L" - 64-bit filesystem redirection turned off successfully");
                redirectionSwitched_ = true;
            }
            is64_ = true;
        }
    }
    // An existing system file is replaced only by a newer version.
    if (TargetExists(target)) {
        Step(setup_, L" - The system file already exists");
        VersionedReplacement(entry, Variant::System, entry.source, target, false);
        return;
    }
    Step(setup_, L" - File does not already exist in system folder");
    Step(setup_, L" - Copying file");
    if (!Copy(entry.source, target)) {
        Failed(entry, 53, L"The file " + entry.source + L" could not be copied to " + target);
        return;
    }
    // A system file that is not a component gets no reference count and no InstalledFiles entry.
    if (IsComponentPath(target))
        CountReference(target, false);
    if (register_)
        Register(target);
    else
        Step(setup_, kNoRegistration);
}

void FilePhase::OtherEntry(int number, const InstallEntry& entry, const std::wstring& source,
                           const std::wstring& target) {
    Step(setup_, L" - File is not a system file");
    // Registration mode 2 forces 32-bit and mode 3 forces 64-bit for this entry; other modes keep
    // the install's bitness.
    if (entry.registrationMode == 2)
        is64_ = false;
    else if (entry.registrationMode == 3)
        is64_ = true;
    const SplitPath targetParts = Split(target);
    const SplitPath sourceParts = Split(source);
    // The folder is made before the entry is classified, so it serves wildcard and uninstaller
    // entries too.
    if (!EnsureFolder(entry, targetParts.folder, sourceParts.folder, true))
        throw EntrySkipped{};
    if (sourceParts.name.find(L"*.") != std::wstring::npos) {
        Wildcard(entry, source, target);
        return;
    }
    // Both numbers are 1-based.
    if (number == s_.UninstallerEntryIndex) {
        UninstallerEntry(source, target);
        return;
    }
    if (IsComponentPath(target)) {
        if (TargetExists(target)) {
            Step(setup_, L" - File is a DLL/OCX that's not going to system folder");
            Step(setup_, L" - File already exists");
            VersionedReplacement(entry, Variant::Component, source, target, false);
            return;
        }
        Step(setup_, L" - File does not already exist");
        NewComponent(entry, source, target, false);
        return;
    }
    SingleFile(entry, source, target);
}

void FilePhase::NewComponent(const InstallEntry& entry, const std::wstring& source,
                             const std::wstring& target, bool wildcard) {
    Step(setup_,
         wildcard ? L" - Copy file: " + source + L"<TO>" + target + L" (DLL/OCX file)" : L" - Copying file");
    const CopyOutcome copy = Copy(source, target);
    if (!copy) {
        Failed(entry, 53, L"The file " + source + L" could not be copied to " + target);
        return;
    }
    if (!wildcard)
        CheckCopy(entry, copy);
    // A component in the program folder goes on InstalledFiles directly; elsewhere it is listed
    // only once its shared count is written.
    const bool inProgramFolder = InProgramFolder(target, f_.ProgramFolder);
    register_ = ShouldRegisterComponent(s_.REGISTRATIONMODE, entry.registrationMode, inProgramFolder);
    if (!inProgramFolder)
        CountReference(target, false);
    else
        setup_.install.InstalledFiles.push_back(Marked(target));
    if (register_)
        Register(target);
    else
        Step(setup_, kNoRegistration);
    if (!wildcard)
        Step(setup_, kDone);
}

// The original stays when the backup cannot be made, unless a program holds it open without sharing:
// then its backup, like its replacement, waits for the restart.
bool FilePhase::ReplaceOriginal(const InstallEntry& entry, const std::wstring& source,
                                const std::wstring& target, bool systemBackup, bool unregistered) {
    // Cleared so that a read-only original can be backed up and deleted; the backup therefore
    // carries normal attributes.
    platform::SetAttributes(target, FILE_ATTRIBUTE_NORMAL);
    try {
        if (systemBackup)
            BackupSystemFile(setup_, target, Split(target).name, is64_, unregistered);
        else
            BackupOverwrittenFile(setup_, target, Split(target).name);
    } catch (const SetupError& error) {
        // A file held without sharing cannot be copied, so its backup and its replacement both
        // wait for the restart.
        if (platform::HeldWithoutSharing(target)) {
            HandToRestart(entry, source, target, systemBackup, true);
            return false;
        }
        Step(setup_, L" - ERROR: The original file could not be backed up, so it stays in place");
        Failed(entry, error.number(), error.description());
        throw EntrySkipped{};
    }
    Step(setup_, systemBackup ? L" - Delete the existing file" : L" - Remove original file");
    // DeleteFileReporting returns a system error code, with 0 meaning the file is gone.
    const unsigned long error = DeleteFileReporting(target);
    if (error == 0)
        return true;
    // The backup is already taken. The record is marked so a rollback leaves the original, which
    // never moved, in place.
    if (IsLockedError(error)) {
        LastBackupReplacedAtRestart(setup_, systemBackup);
        HandToRestart(entry, source, target, systemBackup, false);
        return false;
    }
    Failed(entry, static_cast<long>(error),
           L"The file " + target + L" could not be removed: " + platform::SystemErrorText(error));
    throw EntrySkipped{};
}

// A locked file is replaced when Windows next starts. An install for the current user only cannot ask
// for that, and a locked file ends it.
void FilePhase::HandToRestart(const InstallEntry& entry, const std::wstring& source,
                              const std::wstring& target, bool versioned, bool backupAtRestart) {
    if (versioned)
        Step(setup_, is64_ ? L" - Call InUseProcess (64-bit)" : L" - Call InUseProcess (32-bit)");
    // Ends the install whatever the error mode.
    if (setup_.system.InstallScope == 2)
        FailInstall(32, L"The file " + target + L" is in use: " + platform::SystemErrorText(32));
    InstallState& install = setup_.install;
    // Each restart replacement gets the next number in this run.
    ++install.InUseCount;
    std::function<bool()> backupFirst;
    if (backupAtRestart) {
        // Captures by reference; it runs only inside ScheduleInUseReplacement, while this frame is
        // alive. When the backup was already taken, backupFirst stays empty.
        backupFirst = [&] {
            try {
                return BackupAtRestart(setup_, target, Split(target).name, versioned, is64_);
            } catch (const SetupError& error) {
                Step(setup_, L" - ERROR: " + error.description());
                return false;
            }
        };
    }
    const InUseFile file{source, target, versioned, is64_, !register_};
    if (!ScheduleInUseReplacement(setup_, install.InUseCount, file, backupFirst)) {
        Failed(entry, 32,
               L"The file " + target + L" is in use and could not be replaced at the next restart");
        throw EntrySkipped{};
    }
    // Only plain files are listed here, so rollback removes them; versioned files are listed
    // through CountReference or not at all.
    if (!versioned)
        install.InstalledFiles.push_back(target);
    Step(setup_, kDone);
}

// The new file could not be copied after the original was backed up and deleted: the original comes
// back at once, before the entry's error mode decides whether the install goes on.
void FilePhase::PutOriginalBack(const std::wstring& target, bool systemBackup,
                                std::optional<std::uint32_t> attributes) {
    Step(setup_,
         L" - ERROR: The new file could not be copied, so the original file is put back from the backup");
    // On failure the backup and its record stay, so a rollback can still try.
    if (!PutBackLastBackup(setup_, systemBackup)) {
        Step(setup_, L" - ERROR: The original file could not be put back; it stays in the backup folder");
        return;
    }
    // The backup was taken after the attributes were cleared, so the saved ones are set again.
    if (attributes)
        platform::SetAttributes(target, *attributes);
    // Callers count only plain overwrites; the count goes back down because nothing was
    // overwritten after all.
    if (!systemBackup)
        --setup_.install.OverwrittenCount;
    Step(setup_, L" - Original file put back");
}

void FilePhase::SingleFile(const InstallEntry& entry, const std::wstring& source,
                           const std::wstring& target) {
    const bool patch = setup_.run.PackageType == L"Patch";
    // A patch always overwrites, whatever the entry says.
    const int overwriteMode = patch ? 1 : entry.overwriteMode;
    std::optional<std::uint32_t> oldAttributes;
    bool replaced = false;
    if (TargetExists(target)) {
        if (overwriteMode != 1) {
            Step(setup_, L" - File already exists. Overwrite mode is not enabled, so this file will not be "
                         L"overwritten. This may possibly lead to unpredictable results for the user.");
            return;
        }
        ++setup_.install.OverwrittenCount;
        Step(setup_, patch
                         ? L" - The file already exists but this is a patch install so we'll overwrite it"
                         : L" - The file already exists but Overwrite mode is enabled so we'll overwrite it");
        Step(setup_, L" - Change original file attribute to normal");
        oldAttributes = platform::FileAttributes(target);
        // A missing attribute value is logged as 0.
        Step(setup_, L" - Original file attributes: " + std::to_wstring(oldAttributes.value_or(0)));
        // False means the file was handed to the restart, and the entry is done.
        if (!ReplaceOriginal(entry, source, target, false))
            return;
        replaced = true;
    }
    Step(setup_, L" - Copying file");
    const CopyOutcome copy = Copy(source, target);
    if (!copy) {
        if (replaced)
            PutOriginalBack(target, false, oldAttributes);
        Failed(entry, 53, L"The file " + source + L" could not be copied to " + target);
        return;
    }
    setup_.install.InstalledFiles.push_back(target);
    CheckCopy(entry, copy);
    // For a patch the new file takes the attributes the old one had, e.g. read-only stays
    // read-only.
    if (patch && oldAttributes) {
        Step(setup_, L" - Since this is a patch install, we're going to set the file attributes to match the "
                     L"overwritten file");
        Step(setup_, L" - File attributes to set: " + std::to_wstring(*oldAttributes));
        platform::SetAttributes(target, *oldAttributes);
        Step(setup_, platform::FileAttributes(target) == oldAttributes ? L" - Attributes set"
                                                                       : L" - Attributes NOT set");
    }
}

void FilePhase::Wildcard(const InstallEntry& entry, const std::wstring& source, const std::wstring& target) {
    const SplitPath sourceParts = Split(source);
    std::wstring pattern = sourceParts.name;
    // The tag is found without regard to case and cut out, so *.dll<RECURSIVE> becomes *.dll; 11
    // is the tag's length.
    const std::size_t tag = ToUpper(pattern).find(L"<RECURSIVE>");
    const bool recursive = tag != std::wstring::npos;
    if (recursive) {
        pattern.erase(tag, 11);
        Step(setup_, L" - Multiple files detected to be copied RECURSIVELY");
    } else {
        Step(setup_, L" - Multiple files detected to be copied (non-recursive)");
    }
    const SplitPath targetParts = Split(target);
    // If the target's name holds a wildcard, its folder is the root; otherwise the target itself
    // is. Either way the trailing backslash is dropped, e.g. C:\App\*.* gives C:\App.
    const std::wstring targetRoot = WithoutTrailingBackslash(
        targetParts.name.find(L"*.") != std::wstring::npos ? targetParts.folder : target);
    std::vector<std::wstring> folders;
    if (recursive) {
        Step(setup_, L" - Looking for subfolders for recursive copy");
        folders = FindFiles(sourceParts.folder, L"*.*", FindKind::Folders, true, false);
        // Above the limit the user is told and only the top folder is copied.
        if (folders.size() > kMaxRecursiveFolders) {
            const std::wstring text = L"CRITICAL ERROR: More than 32,760 subfolders were found in " +
                                      sourceParts.folder + L". This is more than ZEV Setup can handle.";
            ShowMessageBox(setup_, text, L"Error");
            Step(setup_, L" - " + text);
            folders.clear();
        }
        Step(setup_, L" - End looking for subfolders for recursive copy");
    }
    folders.push_back(sourceParts.folder);
    // The top folder is added, then all are sorted ignoring case, so each parent sorts before its
    // subfolders.
    std::sort(folders.begin(), folders.end(),
              [](const std::wstring& a, const std::wstring& b) { return ToUpper(a) < ToUpper(b); });
    Step(setup_, L" - Go through each file and copy one by one");
    for (const std::wstring& folder : folders) {
        // The part below the source folder is kept, e.g. C:\Src\Sub under C:\Src gives \Sub, so
        // the target folder becomes C:\App\Sub.
        const std::wstring relative = folder.substr(std::min(folder.size(), sourceParts.folder.size()));
        const std::wstring targetFolder = targetRoot + relative;
        // A folder that cannot be made (error mode 0) is passed over, along with its files.
        if (!EnsureFolder(entry, targetFolder, folder, false))
            continue;
        for (const std::wstring& name : FilesMatching(folder, pattern)) {
            try {
                WildcardFile(entry, JoinPath(folder, name), JoinPath(targetFolder, name), targetRoot);
            } catch (const EntrySkipped&) {
                // This file is passed over (error mode 0); the others follow.
            }
            // An existing file in the program folder ends the whole entry here.
            if (stop_)
                return;
        }
    }
}

void FilePhase::WildcardFile(const InstallEntry& entry, const std::wstring& source,
                             const std::wstring& target, const std::wstring& targetRoot) {
    if (IsComponentPath(target)) {
        if (TargetExists(target)) {
            Step(setup_,
                 L" - File " + source +
                     L" is a DLL/OCX that's not going to system folder and it already exists in the target");
            VersionedReplacement(entry, Variant::Component, source, target, true);
        } else {
            NewComponent(entry, source, target, true);
        }
        return;
    }
    // The install log is never copied as part of a wildcard set.
    if (!setup_.log.InstallLogPath.empty() && EqualsNoCase(source, setup_.log.InstallLogPath))
        return;
    const bool patch = setup_.run.PackageType == L"Patch";
    std::optional<std::uint32_t> oldAttributes;
    bool replaced = false;
    if (TargetExists(target)) {
        if (!patch) {
            // Outside a patch, an existing file in or under the program folder aborts the whole
            // install: stop_ ends the loops, and Run rolls back what was already copied.
            if (InProgramFolder(targetRoot + L"\\", f_.ProgramFolder)) {
                Step(setup_,
                     L" - File: " + target +
                         L" already exists in program folder - we're going to abort and bring up message.");
                setup_.install.ExistingFilesAbort = true;
                stop_ = true;
                return;
            }
            if (entry.overwriteMode != 1) {
                Step(
                    setup_,
                    L" - File: " + target +
                        L" already exists in the folder (not in or under the program folder.) Overwrite mode "
                        L"is not enabled, so this file will not be overwritten. This may possibly lead to "
                        L"unpredictable results for the user.");
                return;
            }
            Step(setup_,
                 L" - File: " + target +
                     L" already exists in the folder (not in or under the program folder.) Since overwrite "
                     L"mode is enabled, we will overwrite the existing file.");
        } else {
            Step(setup_, L" - This is a patch install and file already exists - we're gonna overwrite it.");
        }
        ++setup_.install.OverwrittenCount;
        Step(setup_, L" - Change original file attribute to normal");
        oldAttributes = platform::FileAttributes(target);
        if (!ReplaceOriginal(entry, source, target, false))
            return;
        replaced = true;
    }
    Step(setup_, (patch ? L" - Patch Copy file: " : L" - Copy file: ") + source + L"<TO>" + target);
    if (!Copy(source, target)) {
        if (replaced)
            PutOriginalBack(target, false, oldAttributes);
        Failed(entry, 53, L"The file " + source + L" could not be copied to " + target);
        return;
    }
    setup_.install.InstalledFiles.push_back(target);
    if (patch && oldAttributes) {
        Step(setup_, L" - Since this is a patch install, we're going to set the file attributes to match the "
                     L"overwritten file");
        Step(setup_, L" - File attributes to set: " + std::to_wstring(*oldAttributes));
        platform::SetAttributes(target, *oldAttributes);
        Step(setup_, platform::FileAttributes(target) == oldAttributes ? L" - Attributes set"
                                                                       : L" - Attributes NOT set");
    }
}

void FilePhase::UninstallerEntry(const std::wstring& source, const std::wstring& target) {
    Step(setup_, L" - This is the uninstall file");
    Step(setup_, L" - Check to see if uninstall file already exists");
    // Copied when the target is missing, or when both versions are readable and the source is
    // newer. An unreadable version on either side means no copy.
    bool copy = true;
    const bool existed = TargetExists(target);
    if (existed) {
        Step(setup_, L" - Uninstall file already exists");
        cVersion sourceVersion;
        cVersion targetVersion;
        Step(setup_, L" - Getting version info of the SOURCE Uninstall file");
        sourceVersion.FileName(source);
        if (sourceVersion.VersionInfoSuccess)
            Step(setup_, L" - Source version: " + sourceVersion.VersionText());
        Step(setup_, L" - Getting version info of the already existing Uninstall file");
        targetVersion.FileName(target);
        if (targetVersion.VersionInfoSuccess)
            Step(setup_, L" - Target version: " + targetVersion.VersionText());
        copy = false;
        if (sourceVersion.VersionInfoSuccess && targetVersion.VersionInfoSuccess) {
            const VersionComparison compared =
                CompareVersions(sourceVersion.VersionText(), targetVersion.VersionText());
            if (compared.order == kVersionEqual) {
                Step(setup_, L" - They are the same versions - don't copy this file");
            } else if (compared.order == kVersionOlder) {
                Step(setup_, L" - The source is older than the already existing file - don't copy");
            } else {
                Step(setup_,
                     L" - The source Uninstall file is a greater version than the already existing one");
                Step(setup_, L" - Set file attributes of already existing Uninstall file to normal");
                platform::SetAttributes(target, FILE_ATTRIBUTE_NORMAL);
                Step(setup_, L" - Delete the already existing Uninstall file");
                // The older uninstaller is deleted without a backup.
                platform::DeleteFilePath(target);
                copy = true;
            }
        }
    } else {
        Step(setup_, L" - Uninstall file does not already exist");
    }
    if (copy) {
        Step(setup_, L" - Copy the source Uninstall file to the target");
        if (Copy(source, target)) {
            Step(setup_, L" - Uninstall file copied successfully");
            // A newer one that replaced an older one stays: it still uninstalls what the older one did.
            setup_.install.UninstallerPlaced = !existed;
        } else {
            // Ends the install whatever the error mode.
            FailInstall(53, L"The uninstall program could not be copied to " + target);
        }
    }
    Step(setup_, L" - Removing source uninstall file");
    // The source is deleted even when it was not copied.
    platform::DeleteFilePath(source);
}

void FilePhase::VersionedReplacement(const InstallEntry& entry, Variant variant, const std::wstring& source,
                                     const std::wstring& target, bool wildcard) {
    const bool system = variant == Variant::System;
    cVersion sourceVersion;
    cVersion targetVersion;
    Step(setup_, L" - Getting source file version info");
    sourceVersion.FileName(source);
    // A missing version on either side leaves the existing file as it is, without calling Failed.
    if (!sourceVersion.VersionInfoSuccess) {
        Step(setup_, system ? L" - Cannot get version info for the source file...file NOT copied!!!"
                            : L" Error: Could not get source file version info");
        return;
    }
    Step(setup_, L" - Source version: " + sourceVersion.VersionText());
    Step(setup_, L" - Getting file version info on already existing file");
    targetVersion.FileName(target);
    if (!targetVersion.VersionInfoSuccess) {
        Step(setup_, system ? L" - Cannot get version info for the target file...file NOT copied!!!"
                            : L" Error: Could not get target file version info");
        return;
    }
    Step(setup_, L" - Target version: " + targetVersion.VersionText());
    const VersionComparison compared =
        CompareVersions(sourceVersion.VersionText(), targetVersion.VersionText());
    Step(setup_, L" - Source version compare: " + compared.firstNumber);
    Step(setup_, L" - Target version compare: " + compared.secondNumber);
    const bool inProgramFolder = InProgramFolder(target, f_.ProgramFolder);
    // The System variant keeps the choice SystemFile made.
    if (!system)
        register_ = ShouldRegisterComponent(s_.REGISTRATIONMODE, entry.registrationMode, inProgramFolder);
    const bool countsReference = system ? IsComponentPath(target) : !inProgramFolder;

    // When the source is not newer, the existing file stays. It may be registered again under
    // ALWAYSREGISTER, and its count still rises, since this install uses it too.
    if (compared.order != kVersionNewer) {
        Step(setup_, compared.order == kVersionEqual
                         ? L" - The file versions are the same so don't copy"
                         : L" - The source is older than the already existing file - don't copy");
        if (register_ && s_.ALWAYSREGISTER) {
            Step(setup_, L" - Attempt to register existing file just in case it is not currently registered");
            Register(target);
        }
        if (countsReference)
            CountReference(target, true);
        return;
    }

    Step(setup_, L" - The source version is greater than the one already existing");
    bool wasRegistered = false;
    // Registration is taken away before the swap. Success is passed to the backup as unregistered,
    // so a rollback registers the original again.
    if (register_)
        wasRegistered = Unregister(target);
    else
        Step(setup_, L" - Skipping Unregister of existing file since Registration Mode is not enabled");
    Step(setup_, L" - Get existing file attributes");
    const std::optional<std::uint32_t> attributes = platform::FileAttributes(target);
    Step(setup_, L" - Set existing file attribute to normal");
    // Both variants back up into SystemFileBackups, which RestoreSystemFile below relies on.
    if (!ReplaceOriginal(entry, source, target, true, wasRegistered))
        return;
    Step(setup_, wildcard ? L" - Copy file: " + source + L"<TO>" + target + L" (DLL/OCX file)"
                          : L" - Copy the source file to target");
    if (!Copy(source, target)) {
        PutOriginalBack(target, true, attributes);
        Failed(entry, 53, L"The file " + source + L" could not be copied to " + target);
        return;
    }
    Step(setup_, L" - Set the file attributes of the target to match the file that already existed");
    // The original's attributes carry over to the new file.
    if (attributes)
        platform::SetAttributes(target, *attributes);
    if (countsReference)
        CountReference(target, true);
    if (!register_) {
        Step(setup_, kNoRegistration);
        Step(setup_, kDone);
        return;
    }
    Step(setup_, is64_ ? L" - Register the file (64-bit)" : L" - Register the file (32-bit)");
    if (RegisterFile(setup_, target, is64_)) {
        Step(setup_, L" - File registration succeeded");
    } else if (!wasRegistered) {
        Step(setup_,
             L" - File registration failed (the file may not be self-registration capable in which case "
             L"this is OK)");
    } else {
        // Only a file that was registered before is worth restoring: the new file is deleted, the
        // newest system backup of that path is put back, and registration is tried on it.
        Step(setup_,
             L" - Registration failed but the original file WAS originally registered - there is a problem "
             L"so we'll try to restore the original file from the backup");
        Step(setup_, L" - Set the target file attribute to normal");
        platform::SetAttributes(target, FILE_ATTRIBUTE_NORMAL);
        Step(setup_, L" - Delete the target file");
        platform::DeleteFilePath(target);
        const bool restored = RestoreSystemFile(setup_, target);
        Step(setup_, L" - Set the file attributes back to the original attributes");
        if (attributes)
            platform::SetAttributes(target, *attributes);
        Step(setup_, L" - Try to register the restored file");
        if (!restored || !RegisterFile(setup_, target, is64_)) {
            Step(setup_,
                 L" - Registration failed again - this means that the file which was originally registered "
                 L"on the system is no longer registered...this isn't good");
            Step(setup_,
                 system
                     ? L" - Original file may be corrupt. Display message to user and then continue "
                       L"installation"
                     : L" - Original file may be corrupt. Display message to user (if non-silent mode) and "
                       L"then continue installation");
            // In silent modes the problem is only logged.
            if (setup_.run.SilentMode == 0) {
                setup_.run.TheCaptionLine =
                    system ? L"ERROR: A serious problem occurred!  The SYSTEM file: " + target +
                                 L" may be corrupted! Installation will now continue!"
                           : L"ERROR: A serious problem occurred!  The file: " + target +
                                 L" may be corrupted! Installation will now continue.";
                ShowNotice(setup_);
            }
        } else {
            Step(setup_, L" - File registration succeeded");
        }
    }
    Step(setup_, kDone);
}

} // namespace

void CopyFiles(Setup& setup) {
    // A FilePhaseFailure from FailInstall leaves through this call.
    FilePhase(setup).Run();
}

} // namespace zev
