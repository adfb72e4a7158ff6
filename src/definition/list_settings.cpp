#include "core/text.h"
#include "definition/setting_value.h"
#include "definition/settings_reader_detail.h"
#include "startup/language.h"

namespace zev::detail {

void SettingsReader::ReadEntrySections() {
    const std::wstring systemFolder = ToUpper(context_.systemFolder);
    const auto install = definition_.SectionLines(Area::Install);
    for (int i = install.first; i <= install.last; ++i) {
        const std::wstring upper = ToUpper(definition_.Line(i));
        if (upper.find(L"<TO>") == std::wstring::npos || upper.find(L"*.") == std::wstring::npos)
            continue;
        if ((!systemFolder.empty() && upper.find(systemFolder) != std::wstring::npos) ||
            upper.find(L"<SYSTEMFOLDER32BIT>") != std::wstring::npos ||
            upper.find(L"<SYSTEMFOLDER64BIT>") != std::wstring::npos)
            Fail({DefinitionProblem::Shown::Notice,
                  L"ZEVset.dat error: You cannot use multi-file copy lines (i.e. *.*) with files going into the "
                  L"System folder.  You must list any System files one by one.",
                  {}});
    }
    const auto uninstall = definition_.SectionLines(Area::UninstallFiles);
    for (int i = uninstall.first; i <= uninstall.last; ++i) {
        if (ToUpper(definition_.Line(i)).find(L"<RECURSIVE>") != std::wstring::npos)
            Fail({DefinitionProblem::Shown::Notice,
                  L"ZEVset.dat error: You cannot use <RECURSIVE> in the <UNINSTALLFILES> section.", {}});
    }
}

void SettingsReader::ReadDisclaimer() {
    Settings& s = settings_;
    s.DisclaimerText.clear();
    s.DisclaimerFiles = {};
    s.DISCLAIMERTYPE = -1;
    const auto range = definition_.SectionLines(Area::Disclaimer);
    for (int i = range.first; i <= range.last; ++i) {
        const std::wstring& line = definition_.Line(i);
        const std::wstring upper = ToUpper(line);
        const std::size_t use = upper.find(L"<USE>");
        if (use != std::wstring::npos) {
            const std::wstring language = Trim(upper.substr(0, use));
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
                  L"ZEVset.dat ERROR: It appears that you have the upgrader program running in the <RUNPROGRAMS> "
                  L"section.  Starting with version 3.0 of ZEV Setup, the upgrader program is NO LONGER USED! See "
                  L"the help file. ZEV Setup will now end.",
                  {}});
        RunProgramEntry entry;
        const std::size_t noWait = upper.find(L"<NOWAIT>");
        entry.command = Trim(line.substr(0, noWait));
        entry.wait = noWait == std::wstring::npos;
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
        if (!line.empty())
            settings_.UninstallRunPrograms.push_back(line);
    }
}

} // namespace zev::detail
