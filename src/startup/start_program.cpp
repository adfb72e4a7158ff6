/*
 * Carries the installer from process start to its first window or windowless install: it gathers
 * system facts, takes the command line, reads the definition and chooses the language, then either
 * shows the fading welcome splash or goes straight on. With the splash, its timers call FadeTick
 * and then SplashDone; both paths run InstallWindowLoad and then DirectDispatch. A failure inside
 * each group of steps ends the run through LaunchError or CheckError with the number from
 * CurrentErrorNumber.
 */
#include <windows.h>

#include <commctrl.h>

#include "checks/prerequisite_checks.h"
#include "checks/requirement_checks.h"
#include "core/setup_error.h"
#include "core/text.h"
#include "definition/folder_setup.h"
#include "definition/read_definition.h"
#include "definition/settings_pass.h"
#include "engine/run_and_wait.h"
#include "log/install_log.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/shell_folders.h"
#include "platform/version_info.h"
#include "resources/resource_ids.h"
#include "run/background_audio.h"
#include "run/command_line.h"
#include "run/end_setup.h"
#include "run/exit_codes.h"
#include "run/language.h"
#include "run/notices.h"
#include "run/registry_views.h"
#include "run/texts.h"
#include "startup/help_text.h"
#include "startup/install_dispatch.h"
#include "startup/startup.h"
#include "system/link_scope_changes.h"
#include "ui/window_support.h"

namespace zev {

namespace {

// An id of 0 counts as unknown, so the caller falls back to the registry locale.
std::optional<unsigned> SystemLanguageId() {
    const LANGID id = GetSystemDefaultLangID();
    if (id == 0)
        return std::nullopt;
    return id;
}

// The current user's ResourceLocale, when present, wins over the default profile's Locale; both
// are read through the 32-bit view.
std::optional<std::wstring> RegistryLocale() {
    std::optional<std::wstring> locale = platform::ReadRegistryString(
        HKEY_USERS, L".DEFAULT\\Control Panel\\International", L"Locale", RegistryView::View32);
    if (auto resource = platform::ReadRegistryString(HKEY_CURRENT_USER, L"Control Panel\\Desktop",
                                                     L"ResourceLocale", RegistryView::View32))
        locale = std::move(resource);
    return locale;
}

// A text that the system's ANSI code page cannot hold would have shown as "??" to programs of this
// kind; such a language falls back to English.
bool ShowableInCodePage(const std::wstring& text) {
    if (text.empty())
        return true;
    BOOL usedDefault = FALSE;
    // With no output buffer the call only measures; usedDefault turns true when any character,
    // even one that could only best-fit, has no exact form in the code page.
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                        nullptr, &usedDefault);
    return !usedDefault;
}

} // namespace

// The fade events capture this object, so it must outlive the splash and its timers.
Startup::Startup(Setup& setup)
    : setup_(setup), welcome_(ui::FadeWelcome::Events{[this] { FadeTick(); }, [this] { SplashDone(); }}) {}

void Startup::StartProgram() {
    RunState& run = setup_.run;
    try {
        // 1. Icons come with the window class; the fade timer stays off until the splash starts.
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        welcome_.Create();
        welcome_.StopTimer1();

        GatherFacts();            // 2
        ChooseApplicationTitle(); // 3
        TakeCommandLine();        // 4

        // 5. Help needs nothing else, not even a definition.
        if (WantsHelp(run.CommandLine)) {
            // Help shows only when windows may be shown; either way the exit code is success.
            if (MayShowWindows(setup_))
                MessageBoxW(nullptr, HelpText().c_str(), kHelpTitle, MB_OK);
            run.SetupExitCode = kExitSuccess;
            EndSetup(setup_);
        }

        // This first pass has no definition settings yet; the second, at step 8, adds USELANGUAGE
        // and DISABLELANGUAGE.
        ChooseLanguageFor(false); // 6

        // 7. The definition, its sections and the first settings pass.
        ReadSetupDefinition(setup_);
        FindDefinitionSections(setup_);
        ReadSettingsPass(setup_, SettingsPass::First);
        // Resets to the 32-bit view; the package's view is chosen later, in InstallWindowLoad
        // through SelectRegistryView.
        run.CurrentRegistryView = RegistryView::View32;

        ChooseLanguageFor(true);        // 8
        // Resolved now for the animation step's temp and system folders, and again in
        // InstallWindowLoad after the rights check.
        ResolveStandardFolders(setup_); // 9

        // 10. Start-up message.
        if (!Trim(setup_.settings.StartupMessage).empty() && run.SilentMode == 0) {
            run.TheCaptionLine = setup_.settings.StartupMessage;
            ShowNotice(setup_);
        }

        // 11.
        run.CdFlag =
            platform::FileExists(JoinPath(WithoutTrailingBackslash(run.SourceFolder), L"cdflag.dat"));

        StartAnimationSupport(); // 12

        // 13. Background audio starts with the splash, or later when the install window loads.
        if (setup_.settings.AUDIOPLAY && run.SilentMode == 0) {
            // State 1 starts the audio now with the splash; state 2 waits until step 14 of
            // InstallWindowLoad starts it.
            run.AudioState = setup_.settings.SHOWWELCOME ? 1 : 2;
            if (run.AudioState == 1)
                StartBackgroundAudio(setup_);
        }

        // 14. The welcome captions in the chosen language.
        if (run.LanguageBase >= 800 && run.LanguageBase <= 1200 && !welcome_.ApplyLanguage(run.LanguageBase))
            run.LanguageBase = kEnglish;
        // Bases 800 to 1200 fall back to English when the welcome window cannot take their
        // language; the captions are set before ShowableInCodePage tests Label2.
        welcome_.SetCaptions(Text(run, 1), L"");
        if (!ShowableInCodePage(welcome_.Label2()))
            run.LanguageBase = kEnglish;
    } catch (...) {
        // Any failure in steps 1 to 14 ends the run as a launch error, e.g. number 7 for out of
        // memory.
        LaunchError(CurrentErrorNumber());
    }

    // 15. Windows that do not answer for a while during long steps keep their own look.
    DisableProcessWindowsGhosting();
    try {
        ShowSplashOrDispatch(); // 16, 17
    } catch (...) {
        LaunchError(CurrentErrorNumber());
    }
}

void Startup::GatherFacts() {
    SystemInfo& system = setup_.system;
    // /TESTXP64 is read from the raw process command line, before TakeCommandLine parses it.
    system = platform::GatherSystemInfo(HasSwitch(ArgumentsOf(platform::ProcessCommandLine()), L"/TESTXP64"));
    // Older systems have no interactive user to ask the management interface about.
    if (system.PlatformId == 2 && system.OsMajor >= 5)
        platform::FindInteractiveUser(system);
    setup_.run.LongPathApi = system.OsMajor > 4;
}

void Startup::ChooseApplicationTitle() {
    const std::wstring description = GetVersionString(platform::ProgramPath(), L"FileDescription");
    // A blank description or one containing ZEV SETUP keeps the title Setup; one longer than 39
    // characters is also replaced by Setup.
    if (!Trim(description).empty() && !ContainsNoCase(description, L"ZEV SETUP"))
        setup_.run.AppTitle = description.size() > 39 ? L"Setup" : description;
}

void Startup::TakeCommandLine() {
    RunState& run = setup_.run;
    if (setup_.system.OsMajor == 6 && setup_.system.OsMinor == 1 && setup_.system.ServicePackMajor == 0) {
        // Keeps the compatibility assistant from offering to re-run an installer it misjudged; harmless
        // when it fails.
        platform::WriteRegistryDword(HKEY_CURRENT_USER,
                                     L"SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION\\APPCOMPATFLAGS\\"
                                     L"COMPATIBILITY ASSISTANT\\PERSISTED",
                                     platform::ProgramPath(), RegistryView::View32, 1);
    }
    const ParsedCommandLine parsed =
        ParseCommandLine(ArgumentsOf(platform::ProcessCommandLine()), platform::ProgramFolder());
    run.CommandLine = parsed.commandLine;
    run.SourceFolder = parsed.sourceFolder.empty() ? platform::CurrentFolder() : parsed.sourceFolder;
    run.SetupProgramFolder = parsed.setupProgramFolder;
    // The definition is looked for in the current folder: make that the source folder, also when the
    // program was started from elsewhere, so that a file lying there cannot stand in for the package's.
    platform::SetCurrentFolder(run.SourceFolder);
    // Unattended runs report refusals through WriteReturnError, so a leftover from an earlier run
    // is removed before any can be written.
    if (IsUnattended(run.CommandLine))
        DeleteStaleReturnError(setup_);
}

void Startup::ChooseLanguageFor(bool secondPass) {
    LanguageChoiceInput input;
    if (secondPass) {
        input.useLanguage = setup_.settings.USELANGUAGE;
        input.disableLanguage = setup_.settings.DISABLELANGUAGE;
    }
    input.previousBase = setup_.run.LanguageBase;
    input.systemLangId = SystemLanguageId();
    // The registry locale is read only when the system language id is unknown.
    if (!input.systemLangId)
        input.registryLocale = RegistryLocale();
    setup_.run.LanguageBase = ChooseLanguage(input);
}

void Startup::StartAnimationSupport() {
    RunState& run = setup_.run;
    // AnimationOff defaults to true, so unless it has been cleared the helper never runs and
    // animation is only marked unavailable.
    if (run.AnimationOff) {
        run.AnimationUnavailable = true;
        return;
    }
    const Folders& folders = setup_.folders;
    const std::wstring local = JoinPath(WithoutTrailingBackslash(run.SourceFolder), L"ZEVAnimSupport.exe");
    const std::wstring extracted = JoinPath(folders.TempFolder, L"ZEVAnimSupport.exe");
    // A helper beside the package wins over the embedded one; the embedded bytes replace any old
    // temp copy and run only when written.
    if (platform::FileExists(local)) {
        RunProgramAndWait(setup_, local, platform::QuotedPath(folders.SystemFolder));
    } else if (const auto bytes = platform::ResourceBytes(RT_RCDATA, ZEV_RCDATA_ANIMATION_SUPPORT)) {
        platform::DeleteFilePath(extracted);
        platform::PumpWindowMessages();
        if (platform::WriteFileBytes(extracted, *bytes))
            RunProgramAndWait(setup_, extracted, platform::QuotedPath(folders.SystemFolder));
    }
    // The picture decides, however it came there: our windows play it themselves (with the imaging
    // component), so no control has to be put into the system folder for it.
    if (!platform::FileExists(JoinPath(folders.TempFolder, L"ZEVTEMP.GIF"))) {
        // Without ZEVTEMP.GIF in the temp folder, animation stays off for the rest of the run,
        // whatever the helper did.
        run.AnimationUnavailable = true;
        run.AnimationOff = true;
    }
}

void Startup::ShowSplashOrDispatch() {
    RunState& run = setup_.run;
    const Settings& settings = setup_.settings;
    welcome_.StartTimer1();
    if (run.SilentMode == 0 && settings.SHOWWELCOME) {
        const std::wstring name = settings.WELCOMEVERSION ? settings.NAME + settings.VERSION : settings.NAME;
        welcome_.SetCaptions(Text(run, 1), name);
        // Long names get a smaller font: 30 characters give 18 points, 35 give 16, while 23 or
        // fewer, or a base of 701 or more, keep the designed size.
        const int points = WelcomeFontPoints(run.LanguageBase, static_cast<int>(name.size()));
        if (points > 0)
            welcome_.SetCaptionPoints(points);
        welcome_.Show();
        // The splash now drives the run: FadeTick at each tick, then SplashDone once the second
        // timer fires.
        return;
    }
    welcome_.StopTimer1();
    welcome_.Hide();
    InstallWindowLoad();
    DirectDispatch(false);
}

void Startup::FadeTick() {
    try {
        // From 231,228,215 red falls 15 a step to 96 (step 9) and green 10 a step to 158 (step 7);
        // blue rises 2 a step and passes 236 only at step 11 (237), ending the fade.
        const bool finished = FadeStep(colour_);
        welcome_.SetBackground(RGB(colour_.red, colour_.green, colour_.blue));
        if (finished) {
            welcome_.StopTimer1();
            welcome_.StartTimer2();
        }
    } catch (...) {
        LaunchError(CurrentErrorNumber());
    }
}

void Startup::SplashDone() {
    try {
        welcome_.StopTimer2();
        InstallWindowLoad();
        DirectDispatch(true);
    } catch (...) {
        LaunchError(CurrentErrorNumber());
    }
}

void Startup::InstallWindowLoad() {
    RunState& run = setup_.run;
    try {
        // 1. The builder version that made this program.
        cVersion version;
        version.FileName(platform::ProgramPath());
        if (version.VersionInfoSuccess) {
            run.ZEVVersion = std::to_wstring(version.FileMajor) + L"." + std::to_wstring(version.FileMinor);
            // A major version of 0 is read from the Comments strings instead: the text after "ZEV
            // SETUP V" up to the next space, Comments2 winning when both carry it; "Made with ZEV
            // Setup v3.2 beta" gives "3.2".
            if (version.FileMajor == 0) {
                for (const wchar_t* name : {L"Comments", L"Comments2"}) {
                    const std::wstring comments = GetVersionString(platform::ProgramPath(), name);
                    const std::size_t at = ToUpper(comments).find(L"ZEV SETUP V");
                    if (at != std::wstring::npos) {
                        const std::wstring rest = comments.substr(at + 11);
                        run.ZEVVersion = rest.substr(0, rest.find(L' '));
                    }
                }
            }
        }
        // 2.
        run.InitCurrentDir = WithoutTrailingBackslash(run.SourceFolder);
        // 3 to 5.
        CheckWindowsVersion(setup_);
        // 6.
        SelectRegistryView(setup_);
        // 7.
        CheckAdministratorRights(setup_);
        // 8.
        ResolveStandardFolders(setup_);
        // 9.
        ExtractInternetUpdater();
        // 10.
        CheckHardware(setup_);
        // 11: the classic window's layout comes with its window.
        // 12. Folder tokens and the second settings pass.
        PrepareSecondPass(setup_);
        // 13. Prerequisites and missing components.
        setup_.ui.closeWelcome = [this] { welcome_.Hide(); };
        // closeWelcome lets only the prerequisite checks hide the splash; it is cleared afterwards
        // so no later step calls into it.
        CheckPrerequisites(setup_);
        setup_.ui.closeWelcome = nullptr;
        // Everything later steps need is parsed now; a large package's text need not stay for the install.
        std::vector<std::wstring>().swap(setup_.definition.lines);
        // 14.
        if (run.AudioState == 2) {
            // A state 2 run starts its audio here, after the checks, and marks it started.
            StartBackgroundAudio(setup_);
            run.AudioState = 1;
        }
        // 15. A standard user's install, the shortcut scope of the command-line switches; 16. the default
        // installation folder.
        CheckStandardUserInstall(setup_);
        ApplyLinkScopeSwitches(setup_);
        ComputeDefaultFolder(setup_);
    } catch (...) {
        // A failure in these load steps is refused as an unexpected error, with the same text
        // shown and written.
        CheckError(CurrentErrorNumber());
    }
}

void Startup::ExtractInternetUpdater() {
    // Every error is ignored: the update module is optional.
    const std::wstring target = JoinPath(setup_.folders.TempFolder, L"ZEVIU.exe");
    // The embedded updater wins; with none embedded, an old temp copy is removed and a
    // ZEVInternetUpdater.exe in the source folder, if present, is copied in.
    if (const auto bytes = platform::ResourceBytes(RT_RCDATA, ZEV_RCDATA_INTERNET_UPDATER)) {
        platform::DeleteFilePath(target);
        platform::WriteFileBytes(target, *bytes);
        return;
    }
    platform::DeleteFilePath(target);
    const std::wstring local = JoinPath(setup_.run.InitCurrentDir, L"ZEVInternetUpdater.exe");
    if (platform::FileExists(local))
        CopyFileW(platform::LongPath(local).c_str(), platform::LongPath(target).c_str(), FALSE);
}

void Startup::DirectDispatch(bool afterSplash) {
    RunState& run = setup_.run;
    try {
        // 1.
        if (run.InstallType == L"Patch") {
            // An interactive patch, or one reached after the splash, opens the patch window; a
            // passive or silent patch runs the patch action through StartupDispatch(1).
            if (run.SilentMode == 0 || afterSplash)
                ShowPatchWindow(setup_);
            else
                StartupDispatch(1);
            return;
        }
        // 2, 3.
        if (run.InstallType == L"ApplicationWithUpgradeSupport")
            run.InstallType = FindEarlierInstallation(setup_) ? L"Patch" : L"Application";
        if (run.InstallType == L"UpgradeOnly") {
            if (FindEarlierInstallation(setup_)) {
                run.InstallType = L"Patch";
            } else {
                // UpgradeOnly without an earlier installation is refused: the window shows text
                // 52, and an unattended run writes the English reason.
                Refuse(
                    setup_, kExitNothingToUpgrade, Text(run, 52),
                    L"No previous installation could be found to upgrade.  This installation is an upgrade "
                    L"for prior versions.  One of these prior versions could not be found on your computer "
                    L"and thus there is nothing to upgrade.");
            }
        }
        // 4.
        if (IsDiagnosticMode(run.CommandLine)) {
            RunDiagnosticMode();
            return;
        }
        // 5.
        if (run.SilentMode == 0) {
            // Only the three wizard styles and CLASSIC open a window; with any other GuiStyle,
            // unless AFormLoaded is already true, the run ends at step 7.
            if (run.GuiStyle == L"WIZARD1" || run.GuiStyle == L"WIZARD2" || run.GuiStyle == L"WIZARD3")
                run.AFormLoaded = ShowWizardWindow(setup_);
            else if (run.GuiStyle == L"CLASSIC")
                run.AFormLoaded = ShowClassicWindow(setup_);
        } else {
            // 6. Passive and silent runs always install through the classic window's install action.
            run.AFormLoaded = true;
            // Modes 2 to 4 all run the classic install action; a patch whose PackageType is
            // neither upgrade kind runs none.
            if (run.InstallType == L"Patch" && run.PackageType == L"ApplicationWithUpgradeSupport")
                StartupDispatch(2);
            else if (run.InstallType == L"Patch" && run.PackageType == L"UpgradeOnly")
                StartupDispatch(3);
            else if (run.InstallType != L"Patch")
                StartupDispatch(4);
        }
        // 7.
        if (!run.AFormLoaded)
            EndSetup(setup_);
    } catch (...) {
        LaunchError(CurrentErrorNumber());
    }
}

void Startup::StartupDispatch(int mode) {
    if (mode == 1) {
        platform::PumpWindowMessages();
        RunPatchAction(setup_);
        return;
    }
    RunClassicInstallAction(setup_);
}

void Startup::RunDiagnosticMode() {
    WriteDiagnosticLog(setup_);
    // Notepad opens the log only when both notepad and a log path exist; the run ends with success
    // either way.
    const std::wstring notepad = JoinPath(setup_.folders.SystemFolder, L"notepad.exe");
    if (platform::FileExists(notepad) && !setup_.log.InstallLogPath.empty())
        platform::StartDetached(notepad, platform::QuotedPath(setup_.log.InstallLogPath));
    setup_.run.SetupExitCode = kExitSuccess;
    EndSetup(setup_);
}

void Startup::LaunchError(long number) {
    welcome_.StopTimer1();
    welcome_.StopTimer2();
    // No silent reason is passed, so unattended runs write this same text with its number, e.g.
    // "Error #: 7".
    Refuse(
        setup_, kExitLaunchError,
        L"ERROR: An unknown serious error occurred which prevents Setup from launching.  This program cannot "
        L"be installed on your computer. Error #: " +
            std::to_wstring(number) + L".");
}

void Startup::CheckError(long number) {
    const std::wstring text = L"An unknown error occurred. The program cannot be installed. Error #" +
                              std::to_wstring(number) + L".";
    Refuse(setup_, kExitUnexpectedError, text, text);
}

} // namespace zev
