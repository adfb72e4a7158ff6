#include "definition/default_folder.h"

#include "core/text.h"
#include "run/command_line.h"

namespace zev {

namespace {

// The drive list shows a lettered drive; a folder without one (a network path) leaves it on C.
std::wstring DriveLetter(const std::wstring& path) {
    return path.size() >= 2 && path[1] == L':' ? ToUpper(path.substr(0, 1)) : L"C";
}

// Creates and removes a test folder inside `folder`; true when both worked.
bool CanCreateIn(FolderProbe& probe, const std::wstring& folder) {
    const std::wstring test = JoinPath(folder, kWritableTestFolder);
    if (!probe.CreateFolder(test))
        return false;
    probe.RemoveFolder(test);
    return true;
}

} // namespace

DefaultFolderChoice ComputeDefaultFolder(const DefaultFolderInput& in, FolderProbe& probe) {
    DefaultFolderChoice choice;

    // 1. The base folder.
    std::wstring base;
    if (!in.standardUserInstall) {
        base = !in.initialBasePath.empty() && probe.FolderExists(in.initialBasePath) ? in.initialBasePath
                                                                                     : in.programFilesFolder;
    } else if (!in.initialBasePath.empty()) {
        const std::wstring upper = ToUpper(in.initialBasePath);
        if ((!in.windowsFolder.empty() && upper.find(ToUpper(in.windowsFolder)) != std::wstring::npos) ||
            (!in.systemFolder.empty() && upper.find(ToUpper(in.systemFolder)) != std::wstring::npos)) {
            choice.refusal = DefaultFolderChoice::Refusal::AdminRequired;
            return choice;
        }
        const bool insideProgramFiles = !in.programFilesFolder.empty() &&
                                        upper.find(ToUpper(in.programFilesFolder)) != std::wstring::npos;
        base = probe.FolderExists(in.initialBasePath) && !insideProgramFiles ? in.initialBasePath
                                                                             : in.standardUserBaseFolder;
    } else {
        base = in.standardUserBaseFolder;
    }

    // 2, 3. The drive and folder lists, on a drive where a folder can be made.
    choice.FinalDirPath = base.empty() ? in.initCurrentDir : base;
    choice.thelet = DriveLetter(choice.FinalDirPath);
    if (!CanCreateIn(probe, choice.FinalDirPath)) {
        choice.thelet = choice.thelet == L"C" ? L"D" : L"C";
        choice.FinalDirPath = choice.thelet + L":\\";
        if (!CanCreateIn(probe, choice.FinalDirPath)) {
            choice.refusal = DefaultFolderChoice::Refusal::InsufficientRights;
            return choice;
        }
    }

    // 5. The base of the default folder.
    if (!base.empty()) {
        choice.progpath = base;
    } else {
        choice.progpath = choice.thelet + L":\\Program Files";
        if (!probe.FolderExists(choice.progpath) && probe.CreateFolder(choice.progpath)) {
            probe.RemoveFolder(choice.progpath);
            choice.progpath.clear();
            // The folder list goes to the drive's root only when it shows another drive; the selected
            // folder is what the list shows.
            if (ToUpper(choice.FinalDirPath.substr(0, 2)) != choice.thelet + L":")
                choice.FinalDirPath = choice.thelet + L":\\";
            choice.InitText1 = choice.FinalDirPath;
            return choice;
        }
    }

    // 6. The leaf, and whether it can be made; a folder that is already there is left alone.
    const std::wstring leaf = !in.initialFolder.empty() ? in.initialFolder : in.name + in.version;
    const std::wstring target = JoinPath(choice.progpath, leaf);
    if (probe.CreateFolder(target)) {
        probe.RemoveFolder(target);
        choice.dlpath = false;
    } else {
        choice.dlpath = true;
    }

    // 7 to 9. The selected folder.
    choice.FinalDirPath = choice.progpath.size() <= 2 ? choice.progpath + L"\\" : choice.progpath;
    std::wstring selected = choice.FinalDirPath;
    if (!EndsWith(selected, L"\\"))
        selected += L"\\";
    selected += leaf;
    if (const auto given = DefaultFolderSwitch(in.commandLine))
        selected = *given;
    choice.InitText1 = selected;
    return choice;
}

} // namespace zev
