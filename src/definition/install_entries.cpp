/*
 * Turns the <TO> lines of the install and upgrade areas into entry lists. ParseInstallEntries
 * makes each source absolute under the package folder and completes the target from the source
 * name. It applies the error and overwrite modes set so far, and stops with a definition error on
 * a wildcard aimed at the system folder. ParseUpgradeEntries only splits each line into an old and
 * a new path.
 */
#include "definition/install_entries.h"

#include "core/number.h"
#include "core/text.h"

namespace zev {

bool IsSystemFolderWildcard(const std::wstring& line, const std::wstring& systemFolder) {
    const std::wstring upper = ToUpper(line);
    if (upper.find(L"*.") == std::wstring::npos)
        return false;
    // A wildcard line counts only when it also names the system folder, either by path or by
    // either bitness token. An empty system folder skips the path test.
    return (!systemFolder.empty() && upper.find(ToUpper(systemFolder)) != std::wstring::npos) ||
           upper.find(L"<SYSTEMFOLDER32BIT>") != std::wstring::npos ||
           upper.find(L"<SYSTEMFOLDER64BIT>") != std::wstring::npos;
}

InstallEntriesResult ParseInstallEntries(std::span<const std::wstring> lines,
                                         const std::wstring& uninstallerName,
                                         const std::wstring& initCurrentDir,
                                         const std::wstring& systemFolder) {
    InstallEntriesResult result;
    // Every source begins with the package's folder: the list keeps it once.
    result.entries = InstallEntryList(initCurrentDir);
    // The total text length lets the list reserve its storage once before entries are added.
    std::size_t characters = 0;
    for (const std::wstring& line : lines)
        characters += line.size();
    result.entries.reserve(lines.size(), characters);
    std::int16_t errorMode = 1;
    std::int16_t overwriteMode = 0;
    for (const std::wstring& raw : lines) {
        const std::wstring line = Trim(raw);
        const std::wstring upper = ToUpper(line);
        // Mode lines apply to every later entry, and to an entry on the same line, since they are
        // read before the <TO> test. A number that does not parse sets 0.
        if (const std::size_t at = upper.find(L"ERRORGENERATE:"); at != std::wstring::npos)
            errorMode = ToInt16(LeadingNumber(line.substr(at + 14))).value_or(0);
        if (const std::size_t at = upper.find(L"OVERWRITE:"); at != std::wstring::npos)
            overwriteMode = ToInt16(LeadingNumber(line.substr(at + 10))).value_or(0);
        const std::size_t to = upper.find(L"<TO>");
        if (to == std::wstring::npos)
            continue;
        if (IsSystemFolderWildcard(line, systemFolder)) {
            result.definitionError = 251;
            return result;
        }
        // Before the first entry, a blank placeholder at index 1 is reserved when an uninstaller
        // is named.
        if (result.entries.empty() && !uninstallerName.empty()) {
            result.entries.push_back(InstallEntry{});
            result.uninstallerEntryIndex = 1;
        }
        InstallEntry entry;
        const std::wstring sourceText = Trim(line.substr(0, to));
        std::wstring target = Trim(line.substr(to + 4));
        // Each tag found sets its mode and cuts the target there, so a tag lying past an earlier
        // cut is no longer seen.
        for (const auto& [tag, mode] :
             {std::pair{L"<NOREG>", 1}, std::pair{L"<REG32>", 2}, std::pair{L"<REG64>", 3}}) {
            const std::size_t at = ToUpper(target).find(tag);
            if (at != std::wstring::npos) {
                entry.registrationMode = static_cast<std::int16_t>(mode);
                target.resize(at);
            }
        }
        entry.source =
            sourceText.starts_with(L"\\") ? initCurrentDir + sourceText : initCurrentDir + L"\\" + sourceText;
        const std::size_t slash = entry.source.find_last_of(L'\\');
        std::wstring sourceName = slash == std::wstring::npos ? entry.source : entry.source.substr(slash + 1);
        const std::size_t recursive = ToUpper(sourceName).find(L"<RECURSIVE>");
        // A "<RECURSIVE>" at the very start of the name is left in place.
        if (recursive != std::wstring::npos && recursive > 0)
            sourceName.resize(recursive);
        const std::size_t targetSlash = target.find_last_of(L'\\');
        const std::wstring last = targetSlash == std::wstring::npos ? target : target.substr(targetSlash + 1);
        // Examples: source "files\app.exe" with target "<X>" becomes "<X>\app.exe", and source
        // "docs\*.txt" with target "D:\Out\" becomes "D:\Out\*.txt". A target already ending in a
        // wildcard name is kept.
        if (targetSlash == std::wstring::npos && last.find(L'>') != std::wstring::npos)
            target += L"\\" + sourceName;
        else if (sourceName.find(L"*.") != std::wstring::npos && last.find(L"*.") == std::wstring::npos)
            target = WithoutTrailingBackslash(target) + L"\\" + sourceName;
        entry.target = target;
        entry.errorMode = errorMode;
        entry.overwriteMode = overwriteMode;
        // The update module is added by the install itself.
        if (ContainsNoCase(entry.source, L"ZEVINTERNETUPDATER.EXE"))
            continue;
        result.entries.push_back(entry);
    }
    if (result.entries.empty())
        result.definitionError = 255;
    return result;
}

InstallEntriesResult ParseUpgradeEntries(std::span<const std::wstring> lines,
                                         const std::wstring& systemFolder,
                                         std::vector<UpgradeEntry>& entries) {
    InstallEntriesResult result;
    // Cleared first, so after an error the list holds only the lines before the offending one.
    entries.clear();
    for (const std::wstring& raw : lines) {
        const std::wstring line = Trim(raw);
        const std::size_t to = ToUpper(line).find(L"<TO>");
        if (to == std::wstring::npos)
            continue;
        if (IsSystemFolderWildcard(line, systemFolder)) {
            result.definitionError = 251;
            return result;
        }
        // The parts are split at <TO> without trimming, so spaces around <TO> stay in the paths.
        UpgradeEntry entry{line.substr(0, to), line.substr(to + 4)};
        for (std::wstring* part : {&entry.oldPath, &entry.newPath}) {
            if (part->starts_with(L"\\"))
                part->erase(0, 1);
        }
        entries.push_back(std::move(entry));
    }
    return result;
}

} // namespace zev
