#include "ui/InstallNow.h"

#include <windows.h>

#include "checks/requirement_checks.h"
#include "core/setup_error.h"
#include "core/text.h"
#include "engine/install_attempt.h"
#include "engine/install_program.h"
#include "log/install_log.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "run/command_line.h"
#include "run/end_setup.h"
#include "run/exit_codes.h"
#include "run/notices.h"
#include "run/texts.h"
#include "system/earlier_version.h"
#include "system/install_journal_file.h"
#include "system/open_at_end.h"
#include "ui/classic_options.h"
#include "ui/disclaimer_text.h"

namespace zev {

namespace {

std::wstring DefaultLeaf(const Settings& s) {
    return !s.INITIALFOLDER.empty() ? s.INITIALFOLDER : s.NAME + s.VERSION;
}

// The folders of `path` that do not exist yet, deepest first.
std::vector<std::wstring> MissingFolders(const std::wstring& path) {
    std::vector<std::wstring> missing;
    std::wstring folder = WithoutTrailingBackslash(path);
    while (!folder.empty() && folder.size() > 3 && !platform::FolderExists(folder)) {
        missing.push_back(folder);
        folder = platform::FolderOf(folder);
    }
    return missing;
}

// Creates the missing folders top down; the deepest is the program folder, the others its parents.
bool MakeProgramFolder(Setup& setup, const std::wstring& folder) {
    const std::vector<std::wstring> missing = MissingFolders(folder);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!platform::CreateFolder(*it))
            return false;
    }
    if (!missing.empty()) {
        setup.install.ProgramPathMade = true;
        setup.install.ProgramFolderParents.assign(missing.begin() + 1, missing.end());
        // The journal starts with the folder, so that a run killed from here on takes it away again.
        OpenInstallJournal(setup);
    }
    return true;
}

// Settles the program folder before the install; false when the user went back to choose again.
bool PrepareProgramFolder(Setup& setup, InstallActionUi& ui) {
    Folders& f = setup.folders;
    const std::wstring leaf = DefaultLeaf(setup.settings);
    const std::wstring defaultFolder = JoinPath(f.progpath, leaf);
    std::wstring& folder = f.ProgramFolder;
    bool ask = true;
    if (EqualsNoCase(folder, defaultFolder)) {
        ask = false;
    } else if (EqualsNoCase(folder, f.progpath) || EqualsNoCase(folder, f.ProgramFilesFolder)) {
        // Never install straight into the base folder itself.
        folder = EqualsNoCase(folder, f.progpath) ? defaultFolder : JoinPath(f.ProgramFilesFolder, leaf);
        ask = false;
    }
    if (platform::FolderExists(folder))
        return true;
    if (ask && setup.run.SilentMode == 0 && !ui.AskCreateFolder())
        return false;
    if (!MakeProgramFolder(setup, folder))
        platform::ThrowLastError((L"The folder " + folder + L" could not be created").c_str());
    return true;
}

bool RestartRequired(const Setup& setup) {
    return setup.settings.REBOOT != 0 || setup.install.InUseCount > 0;
}

} // namespace

bool ConfirmAgreement(Setup& setup, InstallActionUi& ui, bool missingFileEnds) {
    const RunState& run = setup.run;
    const Settings& s = setup.settings;
    const std::wstring file = ui::DisclaimerFileFor(s.DisclaimerFiles, run.LanguageBase);
    if (!file.empty()) {
        const std::wstring path = JoinPath(run.InitCurrentDir, file);
        if (!platform::FileExists(path)) {
            if (!missingFileEnds)
                return true;
            Refuse(setup, kExitDisclaimerUnreadable,
                   L"The license/disclaimer file specified for this language cannot be found. You cannot "
                   L"install "
                   L"this program.");
        }
        return run.SilentMode != 0 || ui.ConfirmDisclaimer(path);
    }
    if (!Trim(s.DisclaimerText).empty() && run.SilentMode == 0)
        return ui.ConfirmDisclaimer(L"");
    return true;
}

void InstallNow(Setup& setup, InstallActionUi& ui) {
    InstallState& install = setup.install;
    RunState& run = setup.run;
    const Settings& s = setup.settings;
    if (install.DoingTheInstall)
        return;
    // 1. A patch package is applied from the patch window, which has its own test of a patch applied
    // already.
    if (run.PackageType != L"Patch")
        CheckAlreadyInstalled(setup);
    install.DoingTheInstall = true;
    const InstallAttemptStart start = SaveAttemptStart(setup);
    ULONGLONG started = 0;

    // 2. The agreement: a file for the language (or the default one), or the section's text.
    if (!ConfirmAgreement(setup, ui, true))
        return;

    try {
        // 3. The folder from the folder box.
        setup.folders.ProgramFolder = WithoutTrailingBackslash(Trim(setup.choices.SelectedFolder));
        if (setup.folders.ProgramFolder.empty()) {
            const std::wstring text = L"Error: You have not selected a folder to install to.";
            if (run.SilentMode == 0) {
                run.TheCaptionLine = text;
                ShowNotice(setup);
                install.DoingTheInstall = false;
                return;
            }
            // A run without a window cannot choose again.
            Refuse(setup, kExitUnexpectedError, text, L"No folder was selected to install to.");
        }
        // 4. The free space of the folder's drive.
        if (CheckProgramDriveSpace(setup)) {
            install.DoingTheInstall = false;
            return;
        }
        // 5. The folder.
        if (!PrepareProgramFolder(setup, ui)) {
            install.DoingTheInstall = false;
            return;
        }
        // 6. An earlier version that stays cannot share its folder with this one.
        if (ui::UpgradingEarlierInstallation(setup) && s.UPGRADELEAVEOLD &&
            EqualsNoCase(setup.folders.ProgramFolder, run.Old.OldFolder)) {
            const std::wstring text = s.UPGRADEFOLDERMODE == 1
                                          ? Text(run, 51)
                                          : L"ERROR: A version already resides in this folder location and "
                                            L"is not set to be removed.  "
                                            L"You must either allow the folder to be changed via the "
                                            L"UPGRADEFOLDERMODE setting or allow "
                                            L"the old version to be removed via the UPGRADELEAVEOLD setting.";
            if (run.SilentMode > 0)
                Refuse(setup, kExitVersionInFolder, text,
                       L"A version already resides in this folder location. Folder location is: " +
                           setup.folders.ProgramFolder);
            run.TheCaptionLine = text;
            ShowNotice(setup);
            install.DoingTheInstall = false;
            return;
        }
        // 7 to 9.
        if (run.SilentMode != 2)
            ui.ShowInstalling();
        setup.choices.LinkScopeSwitch = ui::LinkScopeSwitchFor(setup);
        started = GetTickCount64();
        InstallProgram(setup);
    } catch (...) {
        const ErrorReport error = CurrentError();
        EndAfterInstallFailure(setup, kExitUnexpectedError, error.number, error.description);
    }

    // 10. Files already in the folder: choose again, or end.
    if (!install.DoingTheInstall) {
        if (run.SilentMode == 0) {
            ReturnToAttemptStart(setup, start);
            ui.ReturnToFolderChoice();
            return;
        }
        ui.CloseInstalling();
        if (run.SetupExitCode != kExitFilesExist)
            Refuse(setup, kExitUnexpectedError,
                   L"Error: A critical error occurred which prevents this program from installing.",
                   L"A critical error occurred which prevents this program from installing.");
        EndSetup(setup);
    }

    // 11, 12. The log stays only when asked for.
    ui.InstallDone(static_cast<unsigned long>(GetTickCount64() - started));
    ui.CloseInstalling();
    CloseInstallLog(setup);
    if (!s.KEEPLOGFILE && !HasSwitch(run.CommandLine, L"/SHOWLOG"))
        DiscardInstallLog(setup);
    install.DoingTheInstall = false;

    // 13.
    const bool restart = RestartRequired(setup);
    if (run.SilentMode == 0) {
        if (!HasSwitch(run.CommandLine, L"/NOINSTSUCCESSMSG") && s.SHOWSUCCESSFUL)
            ui.ShowSuccess(restart);
        EndSetup(setup);
    }
    if (restart) {
        if (HasSwitch(run.CommandLine, L"/IU") || HasSwitch(run.CommandLine, L"/NORESTART"))
            run.SetupExitCode = kExitRestartSuppressed;
        else
            platform::RestartComputer();
    } else if (!s.OPENPROGRAM.empty() && !HasSwitch(run.CommandLine, L"/NOAUTORUN")) {
        OpenProgramAtEnd(setup);
    }
    EndSetup(setup);
}

} // namespace zev
