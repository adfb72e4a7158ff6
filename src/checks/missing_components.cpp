/*
 * Connects the missing-component rules to a running setup. It gathers the facts from Setup, shows
 * notices, writes the silent-run reason and the log line, sets the exit code and ends the setup on
 * each stop. HandleMissingComponents hands the prerequisite list to the shared pass with
 * SetupActions, whose Stop, Show and Evaluate call back into this file. ShowMissingRequirement
 * either opens the window or, in an unattended run, installs what needs no person.
 * InstallIncludedComponents and RunComponentDownloader re-evaluate the prerequisite after running.
 * RunPreinstallPrograms runs the included installers of failed action-4 prerequisites in list
 * order and ends the setup on the first one that stays missing.
 */
#include "checks/missing_components.h"

#include "checks/missing_components_pass.h"
#include "checks/prerequisite_checks.h"
#include "checks/prerequisite_evaluation.h"
#include "checks/prerequisite_rules.h"
#include "core/codepage.h"
#include "core/text.h"
#include "engine/run_and_wait.h"
#include "log/install_log.h"
#include "log/install_log_lines.h"
#include "platform/file_system.h"
#include "platform/internet.h"
#include "platform/process.h"
#include "run/command_line.h"
#include "run/end_setup.h"
#include "run/exit_codes.h"
#include "run/notices.h"
#include "run/texts.h"

namespace zev {

namespace {

constexpr int kNormalWindow = 1;
// The downloader's answer when a component of an unattended run would need a person.
constexpr unsigned long kDownloaderNeedsAPerson = 4;

// Numbers are 1-based; at() throws for a number outside the list.
Prerequisite& PrerequisiteAt(Setup& setup, int number) {
    return setup.checks.Prerequisites.at(static_cast<std::size_t>(number) - 1);
}

// Passive and silent runs have nobody to answer the window.
bool Unattended(const Setup& setup) {
    // A missing user interface also counts as unattended, so the window is never requested without
    // one.
    return setup.run.SilentMode != 0 || !MayShowWindows(setup) || !setup.userInterface;
}

void NoticeWithCaption(Setup& setup, const std::wstring& text) {
    // The caption is the setup's NAME followed by text 22 of the active language.
    setup.run.TheCaptionFrmCapt = setup.settings.NAME + L" - " + Text(setup.run, 22);
    setup.run.TheCaptionLine = text;
    ShowNotice(setup);
}

void SilentReason(Setup& setup, const std::wstring& reason) {
    // The reason goes to the return file only when windows may not be shown. A run that can show
    // its notices writes none.
    if (!MayShowWindows(setup))
        WriteReturnError(setup, reason);
}

[[noreturn]] void StopForBitness(Setup& setup, RequirementStop stop, int number) {
    const BitnessStopTexts texts = BitnessTexts(stop, PrerequisiteAt(setup, number).Name);
    // The service-pack stop has no notice, but it still writes its reason and log line and exits
    // with the component-missing code.
    if (!texts.notice.empty())
        NoticeWithCaption(setup, texts.notice);
    SilentReason(setup, texts.silentReason);
    LogEarlyFailure(setup, texts.logText);
    setup.run.SetupExitCode = kExitComponentMissing;
    EndSetup(setup);
}

class SetupActions : public MissingComponentActions {
public:
    explicit SetupActions(Setup& setup) : setup_(setup) {}
    // StopForMissingComponent ends the setup and does not come back, so a Missing stop never
    // reaches StopForBitness.
    void Stop(RequirementStop stop, int number) override {
        if (stop == RequirementStop::Missing)
            StopForMissingComponent(setup_, number);
        StopForBitness(setup_, stop, number);
    }
    void Show() override { ShowMissingRequirement(setup_); }
    bool Evaluate(int number) override { return EvaluatePrerequisites(setup_, number); }

private:
    Setup& setup_;
};

// A command of the included installers, made absolute against the package's folder and run from its own
// folder; the current folder returns to the package's afterwards.
bool RunIncludedCommand(Setup& setup, const std::wstring& command, bool elevate) {
    // Split first: a quoted program path must not be taken for a relative one.
    ProgramCommand split = SplitProgramCommand(command);
    // Relative program paths resolve against the folder the setup started in.
    split.program = ResolveCheckCommand(split.program, setup.run.InitCurrentDir);
    const std::wstring folder = platform::FolderOf(split.program);
    // The installer runs from its own folder so that its relative files are found. InitCurrentDir
    // is restored afterwards, whether or not the start succeeded.
    platform::SetCurrentFolder(folder);
    unsigned long code = 0;
    // The result says only whether the program started. Whether it installed is judged afterwards
    // by re-evaluating the prerequisite.
    const bool started = elevate ? platform::RunElevatedAndWait(split.program, split.arguments, folder, &code)
                                 : RunProgramAndWait(setup, split.program, split.arguments, kNormalWindow);
    platform::SetCurrentFolder(setup.run.InitCurrentDir);
    return started;
}

std::wstring DownloaderPath(const Setup& setup) {
    return JoinPath(setup.folders.TempFolder, kDownloaderFileName);
}

// Without a person the window's choices reduce to what needs none: the included installers run, and
// everything else stops with the reason in the return file.
void InstallUnattended(Setup& setup) {
    MissingRequirement& r = setup.checks.Requirement;
    const std::wstring& name = r.RequirementProgram;
    // Only mode 4 (included installers) and mode 3 (the downloader) can go on without a person;
    // any other mode reaches the Missing stop at the end.
    const int mode = MissingRequirementMode(setup);
    if (mode == 4) {
        const IncludedInstall install = InstallIncludedComponents(setup);
        // Installed returns and the setup goes on. Both other outcomes end the setup with their
        // own exit code.
        if (install.outcome == ComponentInstall::Installed)
            return;
        LogEarlyFailure(setup, NotInstalledText(name));
        if (install.outcome == ComponentInstall::NotStarted) {
            SilentReason(setup, name +
                                    L" is required but has not been installed on this system. The included "
                                    L"installation program could not be run.");
            setup.run.SetupExitCode = kExitComponentInstallerNotStarted;
        } else {
            SilentReason(setup, name +
                                    L" is required but has not been installed on this system. Installation "
                                    L"from included installation program was attempted but was not "
                                    L"successful.");
            setup.run.SetupExitCode = kExitComponentInstallFailed;
        }
        EndSetup(setup);
    }
    if (mode == 3) {
        unsigned long code = 0;
        // The true makes the downloader run with "/SILENT" and without elevation, since nobody
        // could answer a prompt.
        const ComponentInstall outcome = RunComponentDownloader(setup, true, &code);
        if (outcome == ComponentInstall::Installed)
            return;
        // The downloader could not start, or its list holds a component that needs a person.
        if (outcome == ComponentInstall::NotStarted || code == kDownloaderNeedsAPerson)
            StopForMissingComponent(setup, r.RequirementNumber);
        LogEarlyFailure(setup, NotInstalledText(name));
        SilentReason(setup,
                     name + L" is required but has not been installed on this system. Installation by the "
                            L"downloader was attempted but was not successful.");
        setup.run.SetupExitCode = kExitComponentInstallFailed;
        EndSetup(setup);
    }
    // Reached only for modes other than 3 and 4.
    StopForMissingComponent(setup, r.RequirementNumber);
}

} // namespace

// The service address comes from ZEV_SERVICE_ADDRESS, and the reported version from
// setup.checks.DownloaderAccessVersion.
RequirementFacts MissingComponentFacts(const Setup& setup) {
    RequirementFacts facts;
    facts.is64BitWindows = setup.system.Is64BitWindows;
    facts.isAdmin = setup.system.IsAdmin;
    facts.allowNonAdmin = setup.settings.ALLOWNONADMIN == 1;
    facts.osMajor = setup.system.OsMajor;
    facts.serviceAddress = ZEV_SERVICE_ADDRESS;
    facts.accessVersion = setup.checks.DownloaderAccessVersion;
    facts.systemFolder = setup.folders.SystemFolder;
    return facts;
}

void HandleMissingComponents(Setup& setup) {
    // An empty list skips building the facts and the whole pass.
    if (setup.checks.Prerequisites.empty())
        return;
    const RequirementFacts facts = MissingComponentFacts(setup);
    SetupActions actions(setup);
    HandleMissingComponents(setup.checks.Prerequisites, setup.checks.Requirement, facts, actions);
}

void StopForMissingComponent(Setup& setup, int number) {
    const std::wstring name = PrerequisiteAt(setup, number).Name;
    // The notice is text 66 and the component's name on the next line. The setup then ends with
    // the component-missing code.
    NoticeWithCaption(setup, Text(setup.run, 66) + L"\r\n" + name);
    SilentReason(setup, MissingSilentReason(name));
    LogEarlyFailure(setup, MissingLogText(name));
    setup.run.SetupExitCode = kExitComponentMissing;
    EndSetup(setup);
}

void ShowMissingRequirement(Setup& setup) {
    MissingRequirement& r = setup.checks.Requirement;
    // The elevation test comes first. A standard user without UAC and without a web page gets text
    // 64 and kExitAdminRequired, even in an unattended run, which then has the reason in its
    // return file.
    if (AdjustForNoElevation(setup.system.OsMajor, setup.system.IsAdmin, setup.checks.UacState, r)) {
        setup.run.TheCaptionLine = Text(setup.run, 64);
        ShowNotice(setup);
        SilentReason(setup, L"Administrator account required to install this.");
        setup.run.SetupExitCode = kExitAdminRequired;
        EndSetup(setup);
    }
    if (Unattended(setup))
        return InstallUnattended(setup);
    // A window that returns false ends the setup but keeps any exit code already set.
    if (!setup.userInterface->MissingRequirement(setup, MissingRequirementMode(setup)))
        EndWithoutComponent(setup, true);
}

int MissingRequirementMode(Setup& setup) {
    std::wstring type;
    // The connection and the downloader's presence are read anew on each call, so a downloader
    // placed in the temporary folder since the last call changes the mode.
    const bool online = platform::GetInternetState(type);
    const bool downloader = platform::FileExists(DownloaderPath(setup));
    return WindowMode(setup.checks.Requirement.RequirementDownload, online, type, downloader);
}

IncludedInstall InstallIncludedComponents(Setup& setup) {
    const MissingRequirement& r = setup.checks.Requirement;
    const int osMajor = setup.system.OsMajor;
    // On major version 5 the test is made as for version 6, so a non-admin there is elevated after
    // a notice asking for Run As credentials. Below version 5 nothing is elevated.
    bool elevate = osMajor >= 5 &&
                   NeedsElevation(osMajor < 6 ? 6 : osMajor, setup.system.IsAdmin, setup.checks.UacState);
    if (elevate && osMajor == 5 && !Unattended(setup)) {
        setup.run.TheCaptionLine =
            L"You are currently running as a non-admin (i.e. Limited User), but installing this software "
            L"requires Administrator credentials. When you click OK, a 'Run As' window will appear. Once it "
            L"appears, please enter the appropriate information to run this as an Administrator.";
        ShowNotice(setup);
    }
    // An unattended run cannot answer an elevation prompt.
    if (Unattended(setup))
        elevate = false;
    IncludedInstall install;
    bool started = false;
    // Every command runs in order even when an earlier one failed to start, and only the last
    // start decides NotStarted. An empty run file runs nothing and counts as NotStarted.
    for (const std::wstring& command : RunCommands(r.RequirementRunFile)) {
        install.lastCommand = command;
        started = RunIncludedCommand(setup, command, elevate);
    }
    if (!started) {
        install.outcome = ComponentInstall::NotStarted;
        return install;
    }
    // EvaluatePrerequisites returns true while the prerequisite still fails, so true maps to
    // NotInstalled.
    install.outcome = EvaluatePrerequisites(setup, r.RequirementNumber) ? ComponentInstall::NotInstalled
                                                                        : ComponentInstall::Installed;
    return install;
}

ComponentInstall RunComponentDownloader(Setup& setup, bool unattended, unsigned long* exitCode) {
    const MissingRequirement& r = setup.checks.Requirement;
    // Example: list "L" and name "X" give "/URL:L /DL:X", with " /SILENT" added when unattended.
    std::wstring arguments = DownloaderArguments(r.RequirementIUFile, r.RequirementIUName);
    if (unattended)
        arguments += L" /SILENT";
    const std::wstring program = DownloaderPath(setup);
    unsigned long code = 0;
    bool started = false;
    // Nobody could answer an elevation prompt in an unattended run.
    if (unattended || !NeedsElevation(setup.system.OsMajor, setup.system.IsAdmin, setup.checks.UacState)) {
        started = RunProgramAndWait(setup, program, arguments, kNormalWindow, &code);
    } else {
        // An elevated program does not inherit our command line safely: the arguments go through a file.
        const std::wstring handOver = JoinPath(setup.folders.TempFolder, kDownloaderArgumentsFileName);
        // If the file cannot be written, the arguments go on the command line after all, followed
        // by "/DEV". With the file written, only "/DEV" is passed.
        const bool written = platform::WriteFileBytes(handOver, TextFileBytes(Trim(arguments) + L"\r\n"));
        started = platform::RunElevatedAndWait(program, written ? L"/DEV" : arguments + L" /DEV",
                                               setup.folders.TempFolder, &code);
    }
    if (exitCode)
        *exitCode = code;
    if (!started)
        return ComponentInstall::NotStarted;
    return EvaluatePrerequisites(setup, r.RequirementNumber) ? ComponentInstall::NotInstalled
                                                             : ComponentInstall::Installed;
}

void OpenRequirementPage(Setup& setup, bool onlyWhenOnline) {
    const MissingRequirement& r = setup.checks.Requirement;
    const std::wstring page = RequirementPage(r, setup.system.Is64BitWindows);
    if (page.empty())
        return;
    // The old plug-in pages needed one particular browser; every page now opens in the default one.
    OpenWebAddress(setup, page, onlyWhenOnline);
}

void EndWithoutComponent(Setup& setup, bool keepCode) {
    LogEarlyFailure(setup, NotInstalledText(setup.checks.Requirement.RequirementProgram));
    // With keepCode, an exit code already set, such as one from a failed install, survives.
    // Without it, or when no code is set, the component-missing code is used.
    if (!keepCode || setup.run.SetupExitCode == 0)
        setup.run.SetupExitCode = kExitComponentMissing;
    EndSetup(setup);
}

void OpenWebAddress(Setup& setup, const std::wstring& address, bool onlyWhenOnline) {
    // Every error is ignored: the page is a help, not a step of the install.
    if (onlyWhenOnline) {
        std::wstring type;
        if (!platform::GetInternetState(type) || type == L"Offline")
            return;
    }
    // The browser is the program registered for a throwaway .html file in the temporary folder,
    // which is deleted straight away.
    const std::wstring scratch = JoinPath(setup.folders.TempFolder, L"zeviurpa.html");
    if (!platform::WriteFileBytes(scratch, "<HTML>\r\n"))
        return;
    const std::wstring browser = platform::DocumentProgram(scratch);
    platform::DeleteFilePath(scratch);
    if (browser.empty())
        return;
    // The address reaches the browser as one argument, whatever it holds.
    std::wstring quoted;
    for (const wchar_t c : address) {
        // Double quotes are dropped so the address cannot close the surrounding quotes early; a"b
        // becomes "ab".
        if (c != L'"')
            quoted += c;
    }
    platform::StartDetached(browser, L"\"" + quoted + L"\"");
}

// Runs the included installers of each failed action-4 prerequisite that has a run file, logging
// each step. The BEGIN and END lines appear only when at least one prerequisite was run.
void RunPreinstallPrograms(Setup& setup) {
    bool any = false;
    std::vector<Prerequisite>& list = setup.checks.Prerequisites;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].Failed || list[i].Action != 4 || list[i].RunFile.empty())
            continue;
        const std::wstring name = list[i].Name;
        if (!any)
            Step(setup, L" - BEGIN Preinstall Prerequisite installations");
        any = true;
        Step(setup, L" - Running all .EXE's needed to install " + name);
        bool started = false;
        std::wstring last;
        for (const std::wstring& command : RunCommands(list[i].RunFile)) {
            Step(setup, L" - Running " + command);
            last = command;
            // No elevation is asked for here, unlike in InstallIncludedComponents.
            started = RunIncludedCommand(setup, command, false);
            Step(setup, started ? L" - Success" : L" - Failed");
        }
        // As in InstallIncludedComponents, only the start of the last command counts.
        if (!started) {
            Step(setup,
                 L" - Failure on " + name +
                     L" - it was NOT successfully installed because the .EXE program could not be run.");
            Step(setup, L" - ERROR: Because the prerequisite failed, the install cannot continue.");
            CloseInstallLog(setup);
            setup.run.TheCaptionLine =
                L"Error: The installation program " + last +
                L" could not be started. This was needed to install the " + name +
                L" missing requirement. Because it could not run, this program can not be "
                L"installed.";
            ShowNotice(setup);
            SilentReason(setup, name +
                                    L" is required but has not been installed on this system. The included "
                                    L"installation program could not be run.");
            setup.run.SetupExitCode = kExitComponentInstallerNotStarted;
            EndSetup(setup);
        }
        Step(setup, L" - Now retrying " + name + L" to see if it now exists.");
        // EvaluatePrerequisites expects the 1-based position, i + 1. A false result means the
        // prerequisite now exists and the loop moves on.
        if (!EvaluatePrerequisites(setup, static_cast<int>(i) + 1)) {
            Step(setup, L" - Success on " + name + L" - it was successfully installed and now exists.");
            continue;
        }
        Step(setup, L" - Failure on " + name + L" - it was NOT successfully installed and does NOT exist.");
        Step(setup, L" - ERROR: Because the prerequisite failed, the install cannot continue.");
        CloseInstallLog(setup);
        NoticeWithCaption(setup, Text(setup.run, 66) + L"\r\n" + name);
        SilentReason(setup, name +
                                L" is required but has not been installed on this system. Installation from "
                                L"included installation program was attempted but was not successful.");
        setup.run.SetupExitCode = kExitComponentInstallFailed;
        // The download page helps a person; the log of this install already holds the failure and is not
        // replaced by a second one.
        if (!Unattended(setup)) {
            Prerequisite& p = list[i];
            MissingRequirement& r = setup.checks.Requirement;
            // PrepareRequirement runs only here, to fill the page members, and it also rewrites
            // this prerequisite's downloader names. Any stop it returns just skips the page, since
            // the setup ends next anyway.
            if (PrepareRequirement(p, static_cast<int>(i) + 1, MissingComponentFacts(setup), r) ==
                RequirementStop::None)
                OpenRequirementPage(setup, true);
        }
        EndSetup(setup);
    }
    if (any) {
        Step(setup, L" - END Preinstall Prerequisite installations");
        BlankLine(setup);
    }
}

} // namespace zev
