/*
 * Fills Settings and RunState from the definition's sections in one pass. Each section reader
 * walks its line range and tests every line against each of its keys, so a later line overrides an
 * earlier one, and one line can set several values. Run resets the defaults and then calls the
 * readers in a fixed order. The first pass stops after the GUI, the message blocks and its own
 * miscellaneous items, and the second pass goes on to the remaining sections. A definition error
 * throws StopReading from a Fail helper, and Run catches it into result_.problem.
 */
#include "definition/settings_reader.h"

#include "core/number.h"
#include "core/text.h"
#include "definition/setting_value.h"
#include "definition/settings_reader_detail.h"
#include "run/command_line.h"
#include "run/language.h"

namespace zev {

namespace detail {

namespace {

constexpr std::wstring_view kMissingName =
    L"ZEVset.dat error: You are missing the required NAME statement in the <PROGRAMINFO> section.";

// Placeholder web addresses of the builder's definition template.
constexpr std::wstring_view kPlaceholderAddresses[] = {L"www.mycompany.com", L"www.somebody.com"};

// The match is a case-insensitive substring test, so a placeholder with a scheme or a path still
// matches.
bool IsPlaceholderAddress(const std::wstring& value) {
    const std::wstring lower = ToLower(value);
    for (const std::wstring_view address : kPlaceholderAddresses) {
        if (lower.find(address) != std::wstring::npos)
            return true;
    }
    return false;
}

} // namespace

// Never returns without a value: a number outside 16 bits stops the pass through FailGeneral.
std::int16_t SettingsReader::Integer(std::wstring_view value) const {
    const auto number = SettingInteger(value);
    if (!number)
        FailGeneral();
    return *number;
}

// The exception unwinds to Run's catch. No reader after the failing one runs.
void SettingsReader::Fail(DefinitionProblem problem) const {
    throw StopReading{std::move(problem)};
}

void SettingsReader::FailGeneral() const {
    Fail({DefinitionProblem::Shown::Notice, kGeneralDefinitionError, {}});
}

void SettingsReader::FailBox(std::wstring message, std::wstring title) const {
    Fail({DefinitionProblem::Shown::Box, std::move(message), std::move(title)});
}

SettingsReadResult SettingsReader::Run() {
    try {
        SetDefaults();
        ReadProgramInfo();
        ReadRunMode();
        ReadPrerequisites();
        ReadGui();
        ReadMessageBlocks(definition_, settings_);
        // The first pass ends here, before the NAME check and before the uninstaller, entry,
        // disclaimer, run-program and publisher sections are read.
        if (pass_ == SettingsPass::First) {
            ReadFirstPassMiscellaneous();
            return result_;
        }
        if (settings_.NAME.empty())
            Fail({DefinitionProblem::Shown::Notice, std::wstring(kMissingName), {}});
        if (settings_.UNINSTALLSUPPORT == 1) {
            // For example, NAME "My App 2.0" gives "Uninstall-MyApp20.exe".
            settings_.UninstallerName = L"Uninstall-" + CleanProgramName(settings_.NAME) + L".exe";
        } else {
            settings_.UninstallerName.clear();
            // Patch installs leave out the uninstaller without a warning.
            if (run_.InstallType != L"Patch")
                result_.noUninstallerWarning = true;
        }
        ReadMiscellaneous();
        ReadEntrySections();
        ReadDisclaimer();
        ReadRunPrograms();
        ReadUninstallRunPrograms();
        ReadPublisherInfo();
    } catch (const StopReading& stop) {
        // Warnings and noUninstallerWarning gathered before the failure stay in result_.
        result_.problem = stop.problem;
    }
    return result_;
}

// This runs at the start of every pass, so a value read in the first pass falls back to its
// default unless the second pass reads it again.
void SettingsReader::SetDefaults() {
    Settings& s = settings_;
    run_.InstallType = L"Application";
    s.PROGRAMSCHECKVISIBLE = true;
    s.DESKTOPCHECKVISIBLE = true;
    s.STARTMENUCHECKVISIBLE = false;
    s.PROGRAMSCHECKVALUE = true;
    s.DESKTOPCHECKVALUE = true;
    s.STARTMENUCHECKVALUE = true;
    s.KEEPLOGFILE = false;
    s.SHOWSUCCESSFUL = true;
    s.DISCLAIMERTYPE = 0;
    s.USELANGUAGE = kUseLanguageAutomatic;
    s.AUTOKEEPEXTRAFILES = 0;
    s.SHOWPROGRESSBAR = true;
    s.SHOWTASKPROGRESSBAR = true;
    run_.AnimationOff = true;
    s.FORCESHELLUPDATE = true;
    s.HIRESOLUTIONSCALE = 1;
    s.UPGRADEREMOVEOFB = true;
    s.ADMINBYNONADMIN = 1;
    s.ADMINBYNONADMINBACKUP = 3;
    s.NOLIMITOS = false;
    s.DISABLELANGUAGE.clear();
    s.UPGRADEFOLDERMODE = 1;
    s.UninstallerName.clear();
    s.UNINSTALLSUPPORT = 1;
    s.OpenProgramChecked = true;
    s.OpenReadmeChecked = true;
    // GuiStyle is reset only in the first pass, because only that pass reads GUITYPE. The second
    // pass keeps that style, and for CLASSIC it turns animation on unless animation is
    // unavailable.
    if (pass_ == SettingsPass::First)
        run_.GuiStyle = L"AUTO";
    else if (run_.GuiStyle == L"CLASSIC" && !run_.AnimationUnavailable)
        run_.AnimationOff = false;
}

void SettingsReader::ReadProgramInfo() {
    Settings& s = settings_;
    // Targets are numbered afresh in every pass.
    s.UpgradeTargets.clear();
    const auto range = definition_.SectionLines(Area::ProgramInfo);
    // The section range is inclusive at both ends.
    for (int i = range.first; i <= range.last; ++i) {
        const std::wstring& line = definition_.Line(i);
        // NAME and VERSION must open the line. The other keys match anywhere in it, and their
        // trailing colon keeps a longer key such as UPGRADELEAVEOLDREGISTRY from matching
        // UPGRADELEAVEOLD.
        if (auto v = SettingText(line, L"NAME:", true))
            s.NAME = *v;
        if (auto v = SettingText(line, L"VERSION:", true))
            s.VERSION = Trim(*v).empty() ? L"" : L" " + Trim(*v);
        if (auto v = SettingText(line, L"INITIALFOLDER:"))
            s.INITIALFOLDER = !v->empty() && v->front() == L'\\' ? v->substr(1) : *v;
        if (auto v = SettingText(line, L"INITIALBASEPATH:"))
            s.INITIALBASEPATH = WithoutTrailingBackslash(*v);
        if (auto v = SettingText(line, L"UNINSTALLSUPPORT:"))
            s.UNINSTALLSUPPORT = Integer(*v);
        if (auto v = SettingText(line, L"TYPE:")) {
            const std::wstring kind = ToUpper(*v);
            if (kind == L"PATCH")
                run_.InstallType = L"Patch";
            else if (kind == L"APPLICATION")
                run_.InstallType = L"Application";
            else if (kind == L"APPWITHUPGRADE")
                run_.InstallType =
                    HasSwitch(run_.CommandLine, L"/UO") ? L"UpgradeOnly" : L"ApplicationWithUpgradeSupport";
            else if (kind == L"UPGRADEONLY")
                run_.InstallType = L"UpgradeOnly";
        }
        if (auto v = SettingText(line, L"PATCHINFO:"))
            s.PATCHINFO = *v;
        // Patch and upgrade targets share one list, in line order, and a patch target has no
        // program.
        if (auto v = SettingText(line, L"PATCHTHIS:"))
            s.UpgradeTargets.push_back({Trim(*v), L""});
        if (auto v = SettingText(line, L"PATCHNOUNINSTALLLINK:"))
            s.PATCHNOUNINSTALLLINK = SettingFlag(*v);
        if (auto v = SettingText(line, L"NOINSTALL:"))
            s.NOINSTALLOS = *v;
        if (auto v = SettingText(line, L"UPGRADETHIS:")) {
            UpgradeTarget target;
            const std::wstring text = Trim(*v);
            const std::size_t run = ToUpper(text).find(L"<RUN>");
            target.target = Trim(text.substr(0, run));
            if (run != std::wstring::npos) {
                std::wstring program = Trim(text.substr(run + 5));
                if (program.starts_with(L"\\") && !program.starts_with(L"\\\\"))
                    program.erase(0, 1);
                target.program = program;
            }
            s.UpgradeTargets.push_back(std::move(target));
        }
        if (auto v = SettingText(line, L"UPGRADELEAVEOLD:"))
            s.UPGRADELEAVEOLD = SettingFlag(*v);
        if (auto v = SettingText(line, L"UPGRADELEAVEOLDREGISTRY:"))
            s.UPGRADELEAVEOLDREGISTRY = SettingFlag(*v);
        if (auto v = SettingText(line, L"UPGRADEREMOVEOFB:"))
            s.UPGRADEREMOVEOFB = SettingFlag(*v);
        if (auto v = SettingText(line, L"UPGRADEFOLDERMODE:")) {
            s.UPGRADEFOLDERMODE = Integer(*v);
            if (s.UPGRADEFOLDERMODE < 1 || s.UPGRADEFOLDERMODE > 3)
                s.UPGRADEFOLDERMODE = 1;
        }
        if (auto v = SettingText(line, L"INSTALLAS64BIT:")) {
            s.INSTALLAS64BIT = SettingFlag(*v);
            if (s.INSTALLAS64BIT)
                s.PROCESSREGISTRYAS64BIT = true;
        }
        if (auto v = SettingText(line, L"PROCESSREGISTRYAS64BIT:"))
            s.PROCESSREGISTRYAS64BIT = SettingFlag(*v);
        if (auto v = SettingText(line, L"PATCH5XFORMATFLAG:"))
            s.PATCH5XFORMATFLAG = SettingFlag(*v);
    }
    // PackageType takes the install type as the section left it, before any adjustment for the 5x
    // format.
    run_.PackageType = run_.InstallType;
    // For a patch in 5x format, the version text becomes the name. For example, VERSION " 3.1"
    // gives NAME "3.1" and an empty VERSION.
    if (s.PATCH5XFORMATFLAG && run_.InstallType == L"Patch") {
        s.NAME = Trim(s.VERSION);
        s.VERSION.clear();
    }
}

void SettingsReader::ReadRunMode() {
    if (HasSwitch(run_.CommandLine, L"/PASSIVE"))
        run_.SilentMode = 1;
    // This test comes second, so an unattended run wins over /PASSIVE.
    if (IsUnattended(run_.CommandLine))
        run_.SilentMode = 2;
}

void SettingsReader::ReadGui() {
    Settings& s = settings_;
    const auto range = definition_.SectionLines(Area::Gui);
    const std::wstring imageFolder =
        run_.InitCurrentDir.empty() ? WithoutTrailingBackslash(run_.SourceFolder) : run_.InitCurrentDir;
    for (int i = range.first; i <= range.last; ++i) {
        const std::wstring& line = definition_.Line(i);
        if (pass_ == SettingsPass::First) {
            if (auto v = SettingText(line, L"GUITYPE:")) {
                const std::wstring style = ToUpper(*v);
                s.GUITYPE = style;
                s.WizardLook = 0;
                if (style == L"WIZARD") {
                    run_.GuiStyle = L"WIZARD1";
                } else if (style == L"WIZARD4" || style == L"WIZARD5" || style == L"WIZARD6") {
                    run_.GuiStyle = L"WIZARD3";
                    // WIZARD4 to WIZARD6 all use the WIZARD3 window, and the last digit sets the
                    // look. For example, WIZARD5 gives look 5.
                    s.WizardLook = style.back() - L'0';
                } else if (style == L"CLASSIC" || style == L"WIZARD1" || style == L"WIZARD2" ||
                           style == L"WIZARD3" || style == L"AUTO") {
                    run_.GuiStyle = style;
                } else {
                    // A style no window accepts would end an interactive run without a word.
                    Fail({DefinitionProblem::Shown::Notice,
                          L"ZEVset.dat error: The GUITYPE setting has an invalid value: \"" + *v +
                              L"\".  Use CLASSIC, WIZARD or WIZARD1 to WIZARD6.",
                          {}});
                }
            }
        }
        if (auto v = SettingText(line, L"WIZARDLEFTIMAGE:"))
            s.WIZARDLEFTIMAGE = JoinPath(imageFolder, ToUpper(*v));
        if (auto v = SettingText(line, L"WIZARDSMALLIMAGE:"))
            s.WIZARDSMALLIMAGE = JoinPath(imageFolder, ToUpper(*v));
        if (auto v = SettingText(line, L"PROGRAMSCHECKVISIBLE:"))
            s.PROGRAMSCHECKVISIBLE = SettingFlag(*v);
        if (auto v = SettingText(line, L"PROGRAMSCHECKVALUE:"))
            s.PROGRAMSCHECKVALUE = SettingFlag(*v);
        if (auto v = SettingText(line, L"DESKTOPCHECKVISIBLE:"))
            s.DESKTOPCHECKVISIBLE = SettingFlag(*v);
        if (auto v = SettingText(line, L"DESKTOPCHECKVALUE:"))
            s.DESKTOPCHECKVALUE = SettingFlag(*v);
        if (auto v = SettingText(line, L"STARTMENUCHECKVISIBLE:"))
            s.STARTMENUCHECKVISIBLE = SettingFlag(*v);
        if (auto v = SettingText(line, L"STARTMENUCHECKVALUE:"))
            s.STARTMENUCHECKVALUE = SettingFlag(*v);
        if (auto v = SettingText(line, L"SHOWLINKCHANGEOPTION:"))
            s.SHOWLINKCHANGEOPTION = SettingFlag(*v);
        if (auto v = SettingText(line, L"SHOWWELCOME:"))
            s.SHOWWELCOME = SettingFlag(*v);
        if (auto v = SettingText(line, L"WELCOMEVERSION:"))
            s.WELCOMEVERSION = SettingFlag(*v);
        if (auto v = SettingText(line, L"HIRESOLUTIONSCALE:"))
            s.HIRESOLUTIONSCALE = Integer(*v);
        if (auto v = SettingText(line, L"USELANGUAGE:")) {
            const std::wstring name = ToUpper(*v);
            if (name == L"CHOOSE")
                s.USELANGUAGE = kUseLanguageChoose;
            else if (const int number = LanguageNumber(name); number != 0)
                s.USELANGUAGE = number;
        }
        if (auto v = SettingText(line, L"SHOWANIMATION:")) {
            if (!run_.AnimationUnavailable)
                run_.AnimationOff = *v != L"1";
        }
        if (auto v = SettingText(line, L"SHOWPROGRESSBAR:"))
            s.SHOWPROGRESSBAR = SettingFlag(*v);
        if (auto v = SettingText(line, L"FORCEOLDPROGRESSBAR:"))
            s.FORCEOLDPROGRESSBAR = SettingFlag(*v);
        if (auto v = SettingText(line, L"SHOWTASKPROGRESSBAR:"))
            s.SHOWTASKPROGRESSBAR = SettingFlag(*v);
        if (auto v = SettingText(line, L"DISABLELANGUAGE:"))
            s.DISABLELANGUAGE = *v;
        // These single-line message forms are read here. ReadMessageBlocks runs after ReadGui in
        // Run, so a complete block replaces them.
        if (auto v = SettingText(line, L"MSGONFOLDERCHANGE:"))
            s.FolderChangeMessage = *v;
        if (auto v = SettingText(line, L"MSGONSTARTUP:"))
            s.StartupMessage = *v;
        if (auto v = SettingText(line, L"MSGONSUCCESSEND:"))
            s.SuccessEndMessage = *v;
    }
    // AUTO resolves to WIZARD3. With osMajor above 5, the look is 4 when osMinor is non-zero and 6
    // when osMinor is 0; otherwise it is 0. For example, 6.1 gives 4.
    if (pass_ == SettingsPass::First && run_.GuiStyle == L"AUTO") {
        run_.GuiStyle = L"WIZARD3";
        if (context_.osMajor > 5)
            s.WizardLook = context_.osMinor != 0 ? 4 : 6;
        else
            s.WizardLook = 0;
    }
}

void SettingsReader::ReadPublisherInfo() {
    Settings& s = settings_;
    const auto range = definition_.SectionLines(Area::PublisherInfo);
    for (int i = range.first; i <= range.last; ++i) {
        const std::wstring& line = definition_.Line(i);
        if (auto v = SettingText(line, L"PUBLISHER:")) {
            const std::wstring upper = ToUpper(Trim(*v));
            // The template's placeholder publisher names, compared trimmed and case-insensitively,
            // leave the publisher empty.
            s.PUBLISHER = upper == L"SOMEBODY" || upper == L"MY COMPANY" ? L"" : *v;
        }
        if (auto v = SettingText(line, L"PUBLISHERURL:"))
            s.PUBLISHERURL = IsPlaceholderAddress(*v) ? L"" : *v;
        if (auto v = SettingText(line, L"SUPPORTURL:"))
            s.SUPPORTURL = IsPlaceholderAddress(*v) ? L"" : *v;
    }
}

} // namespace detail

SettingsReadResult ReadSettings(const SetupDefinition& definition, SettingsPass pass,
                                const SettingsContext& context, Settings& settings, RunState& run) {
    // Each call builds a new reader, and settings and run are changed in place even when the pass
    // stops with a problem.
    return detail::SettingsReader(definition, pass, context, settings, run).Run();
}

void ReadMessageBlocks(const SetupDefinition& definition, Settings& settings) {
    const struct {
        Area area;
        std::wstring_view key;
        std::wstring* message;
    } blocks[] = {
        {Area::MsgOnStartup, L"MSGONSTARTUP:", &settings.StartupMessage},
        {Area::MsgOnFolderChange, L"MSGONFOLDERCHANGE:", &settings.FolderChangeMessage},
        {Area::MsgOnSuccessEnd, L"MSGONSUCCESSEND:", &settings.SuccessEndMessage},
    };
    for (const auto& block : blocks) {
        const SectionBound bound = definition.Bounds(block.area);
        // No line between the key and the end tag (the end before the key, or both on one line): the
        // block composes nothing and a single-line form stays.
        if (bound.start == 0 || bound.end == 0 || bound.end <= bound.start)
            continue;
        std::wstring message;
        for (int i = bound.start; i < bound.end; ++i) {
            const std::wstring trimmed = Trim(definition.Line(i));
            const std::size_t at = ToUpper(trimmed).find(block.key);
            // A key line resets the message, dropping any block lines before it. For example,
            // start 10 and end 13 with lines "MSGONSTARTUP: Hi", "A" and "B" give " Hi\r\nA\r\nB",
            // and the leading space is kept.
            if (at != std::wstring::npos) {
                message = trimmed.substr(at + block.key.size());
                if (bound.end != bound.start + 1)
                    message += L"\r\n";
            } else {
                message += trimmed;
                // Lines are joined by CRLF, with no CRLF after the block's last line.
                if (i != bound.end - 1)
                    message += L"\r\n";
            }
        }
        *block.message = message;
    }
}

} // namespace zev
