// Carrying the user's files from the earlier version to the new one.
#include "engine/upgrade_files.h"

#include <algorithm>
#include <optional>

#include "core/codepage.h"
#include "core/text.h"
#include "engine/file_ops.h"
#include "engine/upgrade_file_list.h"
#include "log/install_log_lines.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "system/old_uninstall_files.h"
#include "system/uninstall_file_reader.h"
#include "system/user_folders.h"

namespace zev {

namespace {

// Shell folder ids passed to UserShellFolder: the first gives the documents folder that
// RedirectWizardImageEntries uses, the second the local folder under which FindVirtualStores looks
// for "VirtualStore".
constexpr int kPersonal = 0x05;
constexpr int kLocalAppData = 0x1C;

// A step line, or an empty one. Rollback puts files back after the log was closed: they go unlogged.
void Note(Setup& setup, const std::wstring& text, bool step = true) {
    if (!setup.log.file)
        return;
    if (step)
        Step(setup, text);
    else
        BlankLine(setup);
}
// Candidate folders are numbered 1 to this bound. Both the search for an interrupted folder and
// the making of a new one stop here, so when all 100 are taken MakeUpgradeFolder returns empty.
constexpr int kMaxUpgradeFolders = 100;

// Number 1 has no suffix and later numbers do: n = 1 gives "<TempFolder>\ZEVUpgradeTemp", and n =
// 3 gives "<TempFolder>\ZEVUpgradeTemp-3".
std::wstring UpgradeFolderCandidate(const Setup& setup, int n) {
    const std::wstring base = JoinPath(setup.folders.TempFolder, L"ZEVUpgradeTemp");
    return n == 1 ? base : base + L"-" + std::to_wstring(n);
}

std::wstring ListPath(const std::wstring& folder) {
    return JoinPath(folder, kUpgradeListName);
}

// NAME and VERSION are joined with no separator. Saver writes this as the list's first line, and
// InterruptedUpgradeFolder compares it, trimmed, with that line as it is read back.
std::wstring ThisPackage(const Setup& setup) {
    return setup.settings.NAME + setup.settings.VERSION;
}

// Empty only when the file cannot be read. A file that is readable but damaged still yields a
// list, without its damaged lines.
std::optional<UpgradeList> ReadList(const std::wstring& folder) {
    const auto bytes = platform::ReadFileBytes(ListPath(folder));
    if (!bytes)
        return std::nullopt;
    return ParseUpgradeList(TextFromFileBytes(*bytes));
}

// Rewrites the whole file from the list in memory, so what is on disk always matches the last list
// that was written.
bool WriteList(const std::wstring& folder, const UpgradeList& list) {
    return platform::WriteFileBytes(ListPath(folder), TextFileBytes(UpgradeListText(list)));
}

// A copy that arrived with the source's bytes.
bool VerifiedCopy(Setup& setup, const std::wstring& source, const std::wstring& target) {
    return CopyFileRaw(setup, source, target, false).Complete() && SameContent(source, target);
}

// Callers read this right after the failing call and before any further file call. Save, for
// example, takes the reason before it deletes the partial copy, so the number belongs to the step
// that failed.
std::wstring LastErrorText() {
    const unsigned long code = platform::LastErrorNumber();
    return std::to_wstring(code) + L" - " + platform::SystemErrorText(code);
}

// Attributes are cleared first so that a read-only file can be deleted. A path that is not a
// deletable file is then tried as a folder, which covers the folder items of a recursive wildcard.
// Both failures are ignored.
void RemoveOriginal(const std::wstring& path) {
    // A file that cannot go stays; the old uninstaller may still remove it, and its copy is saved.
    platform::ClearAttributes(path);
    if (!platform::DeleteFilePath(path))
        platform::RemoveFolder(path);
}

// The user's virtual store of programs that wrote into their Program Files folder without the right to.
struct VirtualStores {
    std::wstring primary;
    std::wstring secondary;
};

// Both members stay empty when the user's local folder is unknown or neither store folder exists.
VirtualStores FindVirtualStores(Setup& setup) {
    VirtualStores stores;
    // The store is the user's, who may not be the one running setup.
    const std::wstring local = WithoutTrailingBackslash(UserShellFolder(setup, kLocalAppData));
    if (local.empty())
        return stores;
    const std::wstring programFiles = JoinPath(local, L"VirtualStore\\Program Files");
    const std::wstring programFilesX86 = JoinPath(local, L"VirtualStore\\Program Files (x86)");
    if (platform::FolderExists(programFiles)) {
        stores.primary = programFiles;
        if (platform::FolderExists(programFilesX86))
            stores.secondary = programFilesX86;
    } else if (platform::FolderExists(programFilesX86)) {
        stores.primary = programFilesX86;
    }
    return stores;
}

// Acts only when the old folder lies below Program Files. An entry under the old folder is pointed
// at the store's copy when that copy exists. For example, with OldFolder "C:\Program Files\App"
// and oldPath "C:\Program Files\App\cfg\a.ini", sub is "\cfg" and name is "a.ini", so
// "<store>\App\cfg\a.ini" is used if that file exists. A wildcard entry switches when the store
// folder exists.
void PreferVirtualisedCopies(Setup& setup) {
    const std::wstring& oldFolder = setup.run.Old.OldFolder;
    if (oldFolder.empty() || !StartsWithNoCase(oldFolder, setup.folders.ProgramFilesFolder + L"\\"))
        return;
    const VirtualStores stores = FindVirtualStores(setup);
    if (stores.primary.empty())
        return;
    const std::wstring leaf = platform::NameOf(oldFolder);
    // The secondary store is tried only when the primary store has no folder named like the old
    // one.
    std::wstring store = JoinPath(stores.primary, leaf);
    if (!platform::FolderExists(store) && !stores.secondary.empty())
        store = JoinPath(stores.secondary, leaf);
    for (UpgradeEntry& entry : setup.settings.UpgradeEntries) {
        if (!ContainsNoCase(entry.oldPath, oldFolder))
            continue;
        const std::wstring folder = UpgradeFolderPart(entry.oldPath);
        const std::wstring name = entry.oldPath.substr(folder.size() + 1);
        // Empty when the entry lies directly in the old folder, so the store path becomes
        // "<store>\<leaf>\<name>".
        const std::wstring sub = folder.size() > oldFolder.size() ? folder.substr(oldFolder.size()) : L"";
        if (IsWildcardUpgradePath(entry.oldPath)) {
            if (platform::FolderExists(store + sub))
                entry.oldPath = store + sub + L"\\" + name;
        } else if (platform::FileExists(store + sub + L"\\" + name)) {
            entry.oldPath = store + sub + L"\\" + name;
        }
    }
}

// Keeps the list in memory and rewrites the file after each file is saved, so the list on disk
// names only copies that were verified. Start must come first: it writes the header-only list that
// proves the folder can be written. Copies are named "1.dat", "2.dat" and so on. The counter also
// advances on a failure, so numbers may skip.
class Saver {
public:
    // Each old uninstall file is read once here, so every Save checks a file against all of them
    // without reading from disk again.
    Saver(Setup& setup, const std::wstring& folder, const std::vector<std::wstring>& oldFiles)
        : setup_(setup), folder_(folder) {
        for (const std::wstring& file : oldFiles)
            oldLines_.push_back(FileLines(file));
        list_.package = ThisPackage(setup);
    }

    bool Start() { return WriteList(folder_, list_); }

    // Saves one file; true when its copy is verified and listed.
    bool Save(const std::wstring& file, const std::wstring& newPath) {
        const std::wstring saved = JoinPath(folder_, std::to_wstring(++count_) + L".dat");
        Note(setup_, L" - UpgradeCopy: " + file + L"<TO>" + saved);
        if (!VerifiedCopy(setup_, file, saved)) {
            const std::wstring reason = LastErrorText();
            platform::DeleteFilePath(saved);
            return Failed(file, reason);
        }
        // True when any old uninstall list names the file. When restoring to new paths,
        // RestoreUpgradeFiles then adds the file's target to InstalledFiles.
        const bool removedByOld = std::any_of(oldLines_.begin(), oldLines_.end(), [&](const auto& lines) {
            return ListsUninstallFile(lines, file);
        });
        list_.lines.push_back({saved, newPath, file, removedByOld});
        // If the list cannot be written, the line and the copy are both dropped so that the folder
        // and the list stay matched. The false result keeps the original in place.
        if (!WriteList(folder_, list_)) {
            const std::wstring reason = LastErrorText();
            list_.lines.pop_back();
            platform::DeleteFilePath(saved);
            return Failed(file, reason);
        }
        return true;
    }

private:
    // Every failure path ends here, which logs the file and the reason and adds exactly one to
    // UpgradeFailures.
    bool Failed(const std::wstring& file, const std::wstring& reason) {
        Note(setup_, L" - ERROR: The file could not be saved and stays where it is: " + file);
        Note(setup_, L" - ERROR NUMBER/DESCRIPTION: " + reason);
        ++setup_.install.UpgradeFailures;
        return false;
    }

    Setup& setup_;
    std::wstring folder_;
    std::vector<std::vector<std::wstring>> oldLines_;
    UpgradeList list_;
    int count_ = 0;
};

} // namespace

// All candidates are checked even when some numbers are missing, because earlier runs may have
// left gaps. A folder whose list cannot be read is passed over. The first folder whose list names
// this package is returned.
std::wstring InterruptedUpgradeFolder(Setup& setup) {
    for (int n = 1; n <= kMaxUpgradeFolders; ++n) {
        const std::wstring folder = UpgradeFolderCandidate(setup, n);
        if (!platform::FolderExists(folder))
            continue;
        const auto list = ReadList(folder);
        if (list && list->package == Trim(ThisPackage(setup)))
            return folder;
    }
    return {};
}

std::wstring MakeUpgradeFolder(Setup& setup) {
    for (int n = 1; n <= kMaxUpgradeFolders; ++n) {
        const std::wstring folder = UpgradeFolderCandidate(setup, n);
        if (platform::FolderExists(folder) || platform::FileExists(folder)) {
            // Saved files of another package, or of an earlier run of this one that could not put them
            // all back: they are someone's only copies.
            Note(setup, L" - Temporary upgrade location already exists and holds another upgrade's files - "
                        L"leaving it alone: " +
                            folder);
            continue;
        }
        // A failure to create the first free number ends the search; later numbers are not tried.
        if (platform::CreateFolder(folder))
            return folder;
        return {};
    }
    return {};
}

// Applies only when NAME contains "ZEV SETUP", compared without regard to case, and only when the
// documents folder is known.
void RedirectWizardImageEntries(Setup& setup) {
    if (!ContainsNoCase(setup.settings.NAME, L"ZEV SETUP"))
        return;
    const std::wstring documents = WithoutTrailingBackslash(UserShellFolder(setup, kPersonal));
    if (documents.empty())
        return;
    for (UpgradeEntry& entry : setup.settings.UpgradeEntries)
        entry.newPath = RedirectedWizardImagePath(entry.newPath, setup.run.Old.OldFolder, documents);
}

// Old paths are completed against the old version's folder and new paths against the program
// folder. A virtualised copy is looked for only when OsMajor is above 5 and NOVIRTUALSTOREPROCESS
// is off.
void CompleteUpgradeEntries(Setup& setup) {
    const std::wstring& oldFolder = setup.run.Old.OldFolder;
    for (UpgradeEntry& entry : setup.settings.UpgradeEntries) {
        entry.oldPath = CompleteUpgradePath(entry.oldPath, oldFolder);
        entry.newPath = CompleteUpgradePath(entry.newPath, setup.folders.ProgramFolder);
    }
    if (setup.system.OsMajor > 5 && !setup.settings.NOVIRTUALSTOREPROCESS)
        PreferVirtualisedCopies(setup);
}

void SaveUpgradeFiles(Setup& setup, const std::wstring& folder,
                      const std::vector<std::wstring>& oldUninstallFiles) {
    Saver saver(setup, folder, oldUninstallFiles);
    const bool leaveOld = setup.settings.UPGRADELEAVEOLD;
    // When even the empty list cannot be written, nothing is saved or removed, and every entry
    // counts as one failure.
    if (!saver.Start()) {
        Note(setup, L" - ERROR: The list of saved files could not be written: " + ListPath(folder) + L" - " +
                        LastErrorText());
        setup.install.UpgradeFailures += static_cast<int>(setup.settings.UpgradeEntries.size());
        return;
    }
    Note(setup, L" - Note: No upgrade errors will be shown here - any errors will be shown in the Postcopy "
                L"Upgrade processing section below");
    for (const UpgradeEntry& entry : setup.settings.UpgradeEntries) {
        Note(setup, L" - UpgradeProcess: " + entry.oldPath + L"<TO>" + entry.newPath);
        if (!IsWildcardUpgradePath(entry.oldPath)) {
            if (!platform::FileExists(entry.oldPath))
                continue; // nothing to carry: the user never made the file
            // The original goes only after its copy has been verified and listed. When
            // UPGRADELEAVEOLD is set, every original stays.
            if (saver.Save(entry.oldPath, entry.newPath) && !leaveOld) {
                Note(setup, L" - Removing original file: " + entry.oldPath);
                RemoveOriginal(entry.oldPath);
            }
            continue;
        }
        const std::wstring oldFolder = UpgradeFolderPart(entry.oldPath);
        const std::wstring newFolder = UpgradeFolderPart(entry.newPath);
        const UpgradePattern pattern = WildcardUpgradePattern(entry.oldPath);
        // A recursive pattern also lists folders, so that they can be removed after their
        // contents.
        const std::vector<std::wstring> items = FindFiles(
            oldFolder, pattern.pattern, pattern.recursive ? FindKind::FilesAndFolders : FindKind::Files,
            pattern.recursive, false);
        std::vector<std::wstring> saved;
        for (const std::wstring& item : items) {
            if (platform::FolderExists(item))
                continue;
            // The new path keeps the item's position below the searched folder. With oldFolder
            // "C:\Old\data", newFolder "C:\New\data" and item "C:\Old\data\sub\x.txt", the target
            // is "C:\New\data\sub\x.txt".
            if (saver.Save(item, newFolder + item.substr(oldFolder.size())))
                saved.push_back(item);
        }
        if (leaveOld)
            continue;
        // Walks the listing backwards. Folder items are always tried, while a file is removed only
        // if it was saved.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            const bool folderItem = platform::FolderExists(*it);
            if (!folderItem && std::find(saved.begin(), saved.end(), *it) == saved.end())
                continue; // not saved: it stays
            Note(setup, L" - Removing original file/folder: " + *it);
            RemoveOriginal(*it);
        }
        Note(setup, L" - Removing original file/folder: " + oldFolder);
        // Last of all, the searched folder itself is tried. Any failure is ignored.
        platform::RemoveFolder(oldFolder);
    }
    // Once the entries are cleared, the list file in the folder is the only record of what was
    // carried, and a second call carries nothing.
    setup.settings.UpgradeEntries.clear();
}

// Returns 0 when there is no readable list. ToSources puts each file back where it was taken from,
// and ToNewPaths puts it where the new version expects it.
int RestoreUpgradeFiles(Setup& setup, const std::wstring& folder, RestoreMode mode) {
    const auto list = ReadList(folder);
    if (!list)
        return 0;
    UpgradeList kept{list->package, {}};
    for (const UpgradeListLine& line : list->lines) {
        const std::wstring target = mode == RestoreMode::ToNewPaths ? line.newPath : line.source;
        // A line whose saved copy is gone cannot be restored, so it is dropped from the kept list.
        if (!platform::FileExists(line.saved)) {
            Note(setup, L" - Removing temp file (errors ignored): " + line.saved);
            continue;
        }
        const std::wstring targetFolder = platform::FolderOf(target);
        // Folder creation may throw. The error is swallowed because the verified copy below then
        // fails and logs the line.
        if (!platform::FolderExists(targetFolder)) {
            Note(setup, L" - Target folder doesn't exist - creating: " + targetFolder);
            try {
                CreateFolderPath(setup, targetFolder);
            } catch (...) {
                // The copy below fails and says so.
            }
        }
        if (mode == RestoreMode::ToNewPaths)
            InheritCreatedFolders(setup, targetFolder);
        // An existing target is deleted so that the copy replaces it. The saved copy still exists
        // if the copy then fails.
        if (platform::FileExists(target)) {
            Note(setup, L" - Target file already exists - deleting current file: " + target);
            platform::ClearAttributes(target);
            platform::DeleteFilePath(target);
        }
        Note(setup, L" - UpgradeCopy: " + line.saved + L"<TO>" + target);
        if (!VerifiedCopy(setup, line.saved, target)) {
            Note(setup, L"", false);
            Note(setup, L" - ERROR: Error relating to line: " + line.saved + L"<TO>" + target);
            Note(setup, L" - ERROR NUMBER/DESCRIPTION: " + LastErrorText());
            Note(setup, L" - Resuming control with next statement");
            Note(setup, L"", false);
            // The line is kept so that a later run of this package can try again from the same
            // saved copy.
            kept.lines.push_back(line);
            continue;
        }
        PathList& installed = setup.install.InstalledFiles;
        // Added only once, compared without regard to case, and only for new paths of files that
        // the old uninstaller would have removed.
        if (mode == RestoreMode::ToNewPaths && line.removedByOld &&
            std::none_of(installed.begin(), installed.end(),
                         [&](const std::wstring& file) { return EqualsNoCase(file, target); }))
            installed.push_back(target);
        // The temporary copy is deleted only after its target has been verified.
        Note(setup, L" - Removing temp file: " + line.saved);
        platform::ClearAttributes(line.saved);
        platform::DeleteFilePath(line.saved);
    }
    if (!kept.lines.empty()) {
        // The files not put back stay with a list of just them, for the next run of this package.
        WriteList(folder, kept);
        Note(setup, L" - ERROR: Some files could not be put back - they stay in the temporary upgrade "
                    L"folder: " +
                        folder);
        return static_cast<int>(kept.lines.size());
    }
    // Every line was put back or dropped, so the list and then the folder are removed.
    Note(setup, L" - Removing the master upgrade file");
    platform::ClearAttributes(ListPath(folder));
    platform::DeleteFilePath(ListPath(folder));
    Note(setup, L" - Removing the temporary upgrade folder: " + folder);
    platform::RemoveFolder(folder);
    return 0;
}

} // namespace zev
