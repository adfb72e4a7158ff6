/*
 * Reads and writes the upgrade list: a package line followed by one line per saved file. Each of
 * those lines joins the saved copy, its new path and its original source with marker tags, plus an
 * optional mark for files the old version removed. Further helpers turn upgrade paths into full
 * paths, split off wildcard patterns and folders, and redirect wizard image paths.
 */
#include "engine/upgrade_file_list.h"

#include "core/text.h"

namespace zev {

namespace {

constexpr std::wstring_view kTo = L"<TO>";
constexpr std::wstring_view kSource = L"<ORIGSOURCE>";
constexpr std::wstring_view kRemoved = L"<ORIGREM>";
constexpr std::wstring_view kRecursive = L"<RECURSIVE>";

} // namespace

std::wstring FormatUpgradeListLine(const UpgradeListLine& line) {
    // Example: saved C:\T\1.dat, new C:\P\a.ini, source C:\O\a.ini, removed gives
    // "C:\T\1.dat<TO>C:\P\a.ini<ORIGSOURCE>C:\O\a.ini<ORIGREM>".
    std::wstring text = line.saved + std::wstring(kTo) + line.newPath + std::wstring(kSource) + line.source;
    if (line.removedByOld)
        text += kRemoved;
    return text;
}

std::optional<UpgradeListLine> ParseUpgradeListLine(std::wstring_view text) {
    const std::size_t to = text.find(kTo);
    // Markers are matched with exact case; a line without <TO> is dropped.
    if (to == std::wstring_view::npos)
        return std::nullopt;
    UpgradeListLine line;
    line.saved = Trim(text.substr(0, to));
    std::wstring_view rest = text.substr(to + kTo.size());
    const std::size_t mark = rest.find(kRemoved);
    if (mark != std::wstring_view::npos) {
        line.removedByOld = true;
        // The mark ends the line as written; whatever follows it is not part of the source path.
        rest = rest.substr(0, mark);
    }
    const std::size_t source = rest.find(kSource);
    // With no <ORIGSOURCE>, the whole rest is the new path and the source stays empty.
    line.newPath = Trim(rest.substr(0, source));
    if (source != std::wstring_view::npos)
        line.source = Trim(rest.substr(source + kSource.size()));
    // An empty saved path drops the line; otherwise a formatted line parses back to its fields,
    // trimmed.
    if (line.saved.empty())
        return std::nullopt;
    return line;
}

std::wstring UpgradeListText(const UpgradeList& list) {
    std::wstring text = list.package + L"\r\n";
    for (const UpgradeListLine& line : list.lines)
        text += FormatUpgradeListLine(line) + L"\r\n";
    return text;
}

UpgradeList ParseUpgradeList(std::wstring_view text) {
    UpgradeList list;
    std::vector<std::wstring> lines = Split(text, L'\n');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::wstring& line = lines[i];
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        // The first line is always the package, even if blank; a trailing \r is stripped so \n and
        // \r\n endings both work.
        if (i == 0) {
            list.package = Trim(line);
            continue;
        }
        if (auto parsed = ParseUpgradeListLine(line))
            list.lines.push_back(std::move(*parsed));
    }
    return list;
}

std::wstring CompleteUpgradePath(std::wstring_view path, std::wstring_view folder) {
    // With folder "C:\P": "D:\x" and "\\srv\x" stay as they are, while "\a.ini" and "a.ini" both
    // give "C:\P\a.ini".
    if (path.find(L':') != std::wstring_view::npos || path.starts_with(L"\\\\"))
        return std::wstring(path);
    if (path.starts_with(L"\\"))
        return std::wstring(folder) + std::wstring(path);
    return std::wstring(folder) + L"\\" + std::wstring(path);
}

bool IsWildcardUpgradePath(std::wstring_view path) {
    // Only "*." counts as a wildcard; "a?.txt" or "data*" do not.
    return path.find(L"*.") != std::wstring_view::npos;
}

UpgradePattern WildcardUpgradePattern(std::wstring_view path) {
    const std::size_t slash = path.rfind(L'\\');
    std::wstring last(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
    UpgradePattern result;
    // Searched in an uppercased copy so <recursive> matches in any case; the marker and everything
    // after it are cut, e.g. "C:\D\*.txt<Recursive>" gives "*.txt" with recursive set.
    const std::size_t recursive = ToUpper(last).find(kRecursive);
    if (recursive != std::wstring::npos) {
        result.recursive = true;
        last.erase(recursive);
    }
    result.pattern = Trim(last);
    return result;
}

std::wstring UpgradeFolderPart(std::wstring_view path) {
    const std::size_t slash = path.rfind(L'\\');
    // Everything before the last backslash: "C:\D\*.txt" gives "C:\D"; a path with no backslash
    // gives empty.
    return slash == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, slash));
}

std::wstring RedirectedWizardImagePath(std::wstring_view newPath, std::wstring_view oldFolder,
                                       std::wstring_view documents) {
    const std::size_t at = FindNoCase(newPath, L"\\_WIZARDIMAGES");
    // Example: "C:\Old\Proj\_WizardImages\a.bmp" with old folder "C:\Old" and documents "D:\Docs"
    // gives "D:\Docs\ZEV Setup Projects\_WizardImages\a.bmp"; both matches ignore case, and the
    // tail keeps its own case.
    if (at == std::wstring_view::npos || oldFolder.empty() || !ContainsNoCase(newPath, oldFolder))
        return std::wstring(newPath);
    return std::wstring(documents) + L"\\ZEV Setup Projects" + std::wstring(newPath.substr(at));
}

} // namespace zev
