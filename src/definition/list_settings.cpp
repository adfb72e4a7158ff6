/*
 * Fills the entry lists of the settings from their sections of the definition: install and upgrade
 * files, links, registry lists, uninstall files and registry lines, plus the disclaimer, the
 * programs to run after install and those to run on uninstall. Each reader first clears its own
 * fields, so calling it again replaces rather than appends. Install, link and registry lines are
 * parsed by the definition parsers; this code only turns their error codes and counts into
 * notices, warnings and failures.
 */
#include "core/text.h"
#include "definition/install_entries.h"
#include "definition/link_entries.h"
#include "definition/registry_statements.h"
#include "definition/setting_value.h"
#include "definition/settings_reader_detail.h"
#include "run/language.h"

namespace zev::detail {

namespace {

// Section ranges are 1-based and inclusive, hence first - 1 as the span offset. A range with last
// below first gives an empty span.
std::span<const std::wstring> ContentLines(const SetupDefinition& definition, Area area) {
    const auto range = definition.SectionLines(area);
    if (range.last < range.first)
        return {};
    const auto first = static_cast<std::size_t>(range.first - 1);
    return std::span<const std::wstring>(definition.lines)
        .subspan(first, static_cast<std::size_t>(range.last - range.first + 1));
}

// Lines are trimmed once here, so the stored uninstall lists hold no surrounding spaces and no
// blank entries.
std::vector<std::wstring> TrimmedNonBlank(std::span<const std::wstring> lines) {
    std::vector<std::wstring> result;
    for (const std::wstring& line : lines) {
        std::wstring trimmed = Trim(line);
        if (!trimmed.empty())
            result.push_back(std::move(trimmed));
    }
    return result;
}

constexpr wchar_t kSystemFolderWildcard[] = L"ZEVset.dat error: You cannot use multi-file copy lines (i.e. "
                                            L"*.*) with files going into the System folder.  "
                                            L"You must list any System files one by one.";

} // namespace

void SettingsReader::ReadEntrySections() {
    Settings& s = settings_;
    // Without an explicit initial directory, sources resolve against the source folder with its
    // trailing backslash removed.
    const std::wstring initCurrentDir =
        run_.InitCurrentDir.empty() ? WithoutTrailingBackslash(run_.SourceFolder) : run_.InitCurrentDir;
    // The second pass parses the entries again: the first pass's list goes before, not after, so that a
    // large package never holds two.
    s.InstallEntries = {};
    InstallEntriesResult install = ParseInstallEntries(
        ContentLines(definition_, Area::Install), s.UninstallerName, initCurrentDir, context_.systemFolder);
    // Error 251, a wildcard into the system folder, gets its own notice first. Any nonzero error,
    // including 255 for no entries, then goes to FailGeneral.
    if (install.definitionError == 251)
        Fail({DefinitionProblem::Shown::Notice, kSystemFolderWildcard, {}});
    if (install.definitionError != 0)
        FailGeneral();
    s.InstallEntries = std::move(install.entries);
    s.UninstallerEntryIndex = install.uninstallerEntryIndex;
    // For upgrade lines, every nonzero error is shown as the system-folder wildcard notice.
    if (ParseUpgradeEntries(ContentLines(definition_, Area::UpgradeFiles), context_.systemFolder,
                            s.UpgradeEntries)
            .definitionError != 0)
        Fail({DefinitionProblem::Shown::Notice, kSystemFolderWildcard, {}});

    s.Links = ParseLinks(ContentLines(definition_, Area::Links));
    RegistrySectionResult registry = ParseRegistrySection(ContentLines(definition_, Area::Registry));
    s.Registry = std::move(registry.lists);
    // One warning is added for each malformed set-key-value statement, so three bad lines give
    // three identical warnings.
    for (int i = 0; i < registry.malformedSetKeyValues; ++i)
        result_.warnings.emplace_back(kRegistryStatementNotice);

    s.UninstallFiles = TrimmedNonBlank(ContentLines(definition_, Area::UninstallFiles));
    for (const std::wstring& line : s.UninstallFiles) {
        // The check is a substring match in any case, so "<recursive>" anywhere on the line fails.
        if (ContainsNoCase(line, L"<RECURSIVE"))
            Fail({DefinitionProblem::Shown::Notice,
                  L"ZEVset.dat error: You cannot use <RECURSIVE> in the <UNINSTALLFILES> section.",
                  {}});
    }
    s.UninstallRegistry = TrimmedNonBlank(ContentLines(definition_, Area::UninstallRegistry));
}

void SettingsReader::ReadDisclaimer() {
    Settings& s = settings_;
    s.DisclaimerText.clear();
    s.DisclaimerFiles = {};
    // -1 marks a disclaimer that has no DISCLAIMERTYPE line.
    s.DISCLAIMERTYPE = -1;
    const auto range = definition_.SectionLines(Area::Disclaimer);
    for (int i = range.first; i <= range.last; ++i) {
        const std::wstring& line = definition_.Line(i);
        const std::wstring upper = ToUpper(line);
        const std::size_t use = upper.find(L"<USE>");
        if (use != std::wstring::npos) {
            const std::wstring language = Trim(upper.substr(0, use));
            // The file follows the five characters of "<USE>". "DEFAULT <USE> a.txt" fills slot 0,
            // a known language fills the slot of its number, and an unknown language (number 0) is
            // ignored.
            const std::wstring file = Trim(line.substr(use + 5));
            if (language == L"DEFAULT")
                s.DisclaimerFiles[0] = file;
            else if (const int number = LanguageNumber(language); number != 0)
                s.DisclaimerFiles[static_cast<std::size_t>(number)] = file;
            continue;
        }
        if (auto v = SettingText(line, L"DISCLAIMERTYPE:")) {
            s.DISCLAIMERTYPE = Integer(*v);
            continue;
        }
        // Every other line, blank ones included, becomes one CRLF-ended line of the disclaimer
        // text.
        s.DisclaimerText += Trim(line) + L"\r\n";
    }
}

void SettingsReader::ReadRunPrograms() {
    Settings& s = settings_;
    s.RunProgramEntries.clear();
    const auto range = definition_.SectionLines(Area::RunPrograms);
    for (int i = range.first; i <= range.last; ++i) {
        const std::wstring line = Trim(definition_.Line(i));
        if (line.empty())
            continue;
        const std::wstring upper = ToUpper(line);
        if (upper.find(L"ZEVUPGRADER.EXE") != std::wstring::npos)
            Fail({DefinitionProblem::Shown::Notice,
                  L"ZEVset.dat ERROR: It appears that you have the upgrader program running in the "
                  L"<RUNPROGRAMS> "
                  L"section.  Starting with version 3.0 of ZEV Setup, the upgrader program is NO LONGER "
                  L"USED! See "
                  L"the help file. ZEV Setup will now end.",
                  {}});
        RunProgramEntry entry;
        // For "\setup.exe <NOWAIT>" the command is "setup.exe" and wait is false. Without the
        // marker, the whole line is the command and wait is true.
        const std::size_t noWait = upper.find(L"<NOWAIT>");
        entry.command = Trim(line.substr(0, noWait));
        entry.wait = noWait == std::wstring::npos;
        // A single leading backslash is dropped, while a "\\" network path is kept whole.
        if (entry.command.starts_with(L"\\") && !entry.command.starts_with(L"\\\\"))
            entry.command.erase(0, 1);
        s.RunProgramEntries.push_back(std::move(entry));
    }
}

void SettingsReader::ReadUninstallRunPrograms() {
    settings_.UninstallRunPrograms.clear();
    const auto range = definition_.SectionLines(Area::UninstallRunPrograms);
    for (int i = range.first; i <= range.last; ++i) {
        const std::wstring line = Trim(definition_.Line(i));
        // Blank lines are skipped, and the others are kept trimmed.
        if (!line.empty())
            settings_.UninstallRunPrograms.push_back(line);
    }
}

} // namespace zev::detail
