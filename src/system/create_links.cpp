// The links phase: every shortcut of <LINKS>, its folder made when missing, and each shortcut file
// recorded for the uninstaller.
#include "core/codepage.h"
#include "core/number.h"
#include "core/setup_error.h"
#include "core/text.h"
#include "engine/file_ops.h"
#include "log/install_log.h"
#include "log/install_log_lines.h"
#include "platform/file_system.h"
#include "platform/shell_link.h"
#include "run/notices.h"
#include "run/texts.h"
#include "system/install_journal_file.h"
#include "system/install_phases.h"
#include "system/link_location.h"
#include "system/link_scope_changes.h"
#include "system/uninstall_registration_text.h"
#include "system/user_folders.h"

namespace zev {

namespace {

// Makes every link of the settings in order, one Create per entry. It collects a failure flag that
// produces a single notice after the loop.
class LinkPhase {
public:
    // The settings are held read-only; per-link edits happen on Create's copy.
    explicit LinkPhase(Setup& setup) : setup_(setup), s_(setup.settings) {}

    void Run() {
        // Errors that SetupError handlers inside Create do not catch end the whole loop here.
        // Links already made stay made.
        try {
            for (const LinkEntry& link : s_.Links)
                Create(link);
        } catch (...) {
            // Whatever went wrong stops the links, never the install.
            const ErrorReport error = CurrentError();
            WriteLogLine(setup_, L"**MAJOR LINK ERROR ENCOUNTERED!**");
            WriteLogLine(setup_, L"ERROR NUMBER: " + std::to_wstring(error.number));
            WriteLogLine(setup_, L"ERROR DESCRIPTION: " + error.description);
            BlankLine(setup_);
            Step(setup_, L" - Link processing suspended - Installation will now continue.");
            Notify(39);
            return;
        }
        // The notice for individual failures is shown once, after every link has been tried.
        if (failed_) {
            BlankLine(setup_);
            Step(setup_,
                 L" - An error occurred trying to set one or more links so show message to user and then "
                 L"continue");
            Notify(38);
        }
    }

private:
    // The caption line is set even when no window may be shown. Only the notice itself is skipped.
    void Notify(int text) {
        setup_.run.TheCaptionLine = Text(setup_.run, text);
        if (MayShowWindows(setup_))
            ShowNotice(setup_);
    }

    // Marks the phase as failed without stopping it. The remaining links are still processed.
    void Fail(const wchar_t* line) {
        failed_ = true;
        Step(setup_, line);
    }

    // The window's box for a kind of location refuses when it is shown and unticked. A run without a
    // window has the definition's values.
    bool BoxRefuses(LinkBox box) const {
        // A box that is not shown never refuses, whatever its ticked value.
        const ClassicWindowChoices& c = setup_.choices;
        switch (box) {
        case LinkBox::Desktop:
            return c.DesktopShown && !c.Desktop;
        case LinkBox::StartMenu:
            return c.StartMenuShown && !c.StartMenu;
        case LinkBox::Programs:
            return c.ProgramsShown && !c.Programs;
        }
        return false;
    }

    // A Programs keyword's own folder: the program's name and version, or for a patch the patched
    // program's, with the patch's uninstaller one level deeper.
    std::wstring ProgramSubfolder(bool uninstaller) const {
        const RunState& run = setup_.run;
        // Both the package type and the install type must be "Patch" to use the patched program's
        // folder. For example, a patch of "App1" puts its uninstaller link under "App1\Installed
        // Updates".
        if (run.PackageType != L"Patch" || run.InstallType != L"Patch")
            return s_.NAME + s_.VERSION;
        return uninstaller ? JoinPath(run.Old.OldVersionFound, L"Installed Updates")
                           : run.Old.OldVersionFound;
    }

    void UninstallerTarget(LinkEntry& link) {
        Step(setup_, L" - Link item points to the Uninstall program");
        if (s_.UninstallerName.empty()) {
            Step(setup_, L" - Uninstall support is not enabled so we can't create this link");
            return;
        }
        // The target becomes the uninstaller in the program folder, with the uninstall definition
        // as its quoted argument.
        link.target = JoinPath(setup_.folders.ProgramFolder, s_.UninstallerName);
        link.arguments = Quoted(setup_.install.UninstallDefinitionPath);
        // An icon given as the uninstall token is replaced by the uninstaller itself, at icon
        // index 0.
        if (EqualsNoCase(link.iconFile, kUninstallProgramToken)) {
            link.iconFile = link.target;
            link.iconIndex = L"0";
        }
        link.windowState = L"5";
    }

    // The link is taken by value so that UninstallerTarget can rewrite its fields without touching
    // the settings.
    void Create(LinkEntry link) {
        BlankLine(setup_);
        Step(setup_, L" - Processing link: " + link.target + L"<TO>" + link.location);
        const bool uninstaller = EqualsNoCase(Trim(link.target), kUninstallProgramToken);
        // With uninstall support off, the target stays the token, and the existence check below
        // decides its fate.
        if (uninstaller)
            UninstallerTarget(link);
        const bool web = IsWebTarget(link.target);
        // Web targets skip the existence check; file targets that are missing fail this link only.
        if (!web && !platform::FileExists(link.target)) {
            Fail(L" - ERROR: Link path is not valid - link not created");
            return;
        }
        Step(setup_, L" - Preparing to create link");

        const LinkLocation location = ClassifyLinkLocation(link.location);
        bool refused = false;
        for (const LinkKeyword* keyword : location.keywords)
            Step(setup_, keyword->logLine);
        // A location with several boxes is refused when any one of them refuses.
        for (const LinkBox box : location.boxes)
            refused = refused || BoxRefuses(box);
        // An unresolved special folder counts as a failure even when a box also refused it. A
        // refusal alone is not a failure.
        if (location.folderNotFound) {
            Fail(L" - Link not created because the special folder code (i.e. <&Hx> ) location couldn't be "
                 L"located "
                 L"on this computer");
            return;
        }
        if (refused) {
            Step(setup_, L" - Link not created because the user chose not to allow links to this location");
            return;
        }

        std::wstring folder;
        if (const LinkKeyword* keyword = location.keyword()) {
            folder = LinkFolder(LinkKeywordFolder(setup_, *keyword), location.subPath, keyword->programs,
                                ProgramSubfolder(uninstaller));
        } else {
            Step(setup_, L" - Link is for non-predefined/<&Hx> location");
            // A location that is not a keyword is used as a folder path, trimmed, with no
            // subfolder.
            folder = LinkFolder(Trim(link.location), L"", false, L"");
        }
        if (!platform::FolderExists(folder)) {
            Step(setup_, L" - Folder does not exist so creating it: " + folder);
            // A folder that cannot be made costs this link only.
            try {
                CreateFolderPath(setup_, folder);
            } catch (const SetupError& error) {
                Step(setup_, L" - ERROR: " + error.description());
                Fail(L" - ERROR: The link was supposed to be created, but an error occurred and it was not.");
                return;
            }
        }

        // Web targets become ".url" files and all others ".lnk" files, named after the link.
        const std::wstring path = JoinPath(folder, link.name + (web ? L".url" : L".lnk"));
        if (web)
            setup_.install.AssociationsChanged = true;
        // An existing file of that name is left alone and counts as a failure.
        if (platform::FileExists(path)) {
            Fail(L" - Link cannot be created because a link with the same name already exists");
        } else {
            Step(setup_, L" - Ready to create link");
            // The journal entry goes in before the file is written, so the journal names the file
            // even if the run stops during the write.
            JournalChange(setup_, JournalKind::Link, path);
            Write(link, path, web);
            // Success is judged only by the file existing afterwards, not by any result from
            // Write.
            if (platform::FileExists(path)) {
                Step(setup_, L" - Link created successfully");
                setup_.install.LinksMade.push_back(path);
            } else {
                Fail(L" - ERROR: The link was supposed to be created, but an error occurred and it was not.");
            }
        }
        // Every path that reaches this point is recorded, including one refused because it already
        // existed. LinksMade holds only those verified as created.
        setup_.install.LinkFiles.push_back(path);
    }

    static void Write(const LinkEntry& link, const std::wstring& path, bool web) {
        if (web) {
            // Internet shortcut text is converted to ANSI bytes before it is written.
            platform::WriteFileBytes(
                path, WideToAnsi(InternetShortcutText(link.target, link.iconIndex, link.iconFile)));
            return;
        }
        platform::ShellLinkFields fields;
        fields.target = link.target;
        fields.arguments = link.arguments;
        fields.workingFolder = LinkWorkingFolder(link.target);
        fields.iconFile = link.iconFile;
        // The icon index and window state are stored as text and converted with LeadingNumber,
        // e.g. "5" gives 5.
        fields.iconIndex = static_cast<int>(LeadingNumber(link.iconIndex));
        fields.description = link.name;
        fields.showCommand = static_cast<int>(LeadingNumber(link.windowState));
        platform::SaveShellLink(path, fields);
    }

    Setup& setup_;
    const Settings& s_;
    bool failed_ = false;
};

} // namespace

// Tries the keyword's folder first, then its user folder when that differs. As a last resort it
// uses the Windows folder with the fallback appended directly, with no separator added here.
std::wstring LinkKeywordFolder(Setup& setup, const LinkKeyword& keyword) {
    std::wstring folder = UserShellFolder(setup, keyword.folder);
    if (folder.empty() && keyword.userFolder != keyword.folder)
        folder = UserShellFolder(setup, keyword.userFolder);
    if (folder.empty())
        folder = setup.folders.WindowsFolder + keyword.windowsFallback;
    return WithoutTrailingBackslash(folder);
}

void AddPatchUninstallLink(Setup& setup) {
    Settings& s = setup.settings;
    const std::wstring& found = setup.run.Old.OldVersionFound;
    // No link is added when the settings turn it off or when no earlier version was found.
    if (s.PATCHNOUNINSTALLLINK || found.empty())
        return;
    // The patched program's own Programs folder decides where its updates are listed; the user's wins.
    const struct {
        const wchar_t* keyword;
        const wchar_t* location;
    } menus[] = {{L"PROGRAMSALL", L"ProgramsALL"}, {L"PROGRAMSUSER", L"ProgramsUser"}};
    std::wstring location;
    // Both menus are tested and a later match overwrites an earlier one, so ProgramsUser wins when
    // both folders hold the patched program.
    for (const auto& menu : menus) {
        const LinkKeyword* programs = ClassifyLinkLocation(menu.keyword).keyword();
        if (programs && platform::FolderExists(JoinPath(LinkKeywordFolder(setup, *programs), found)))
            location = menu.location;
    }
    if (location.empty())
        return;
    LinkEntry link;
    link.target = kUninstallProgramToken;
    link.location = location;
    link.name = L"Uninstall Update - " + s.NAME + s.VERSION;
    link.iconFile = kUninstallProgramToken;
    link.iconIndex = L"0";
    link.windowState = L"5";
    // Target and icon are the uninstall token, so Create later routes this entry through
    // UninstallerTarget.
    s.Links.push_back(std::move(link));
}

void ProcessLinks(Setup& setup) {
    // The chosen link scope is applied before any link is classified or written.
    ApplyChosenLinkScope(setup);
    LinkPhase(setup).Run();
}

} // namespace zev
