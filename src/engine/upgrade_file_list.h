#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

// One carried file of "upgfilelist.dat": where its saved copy is, where it goes in the new version,
// where it was taken from, and whether the old version's uninstaller would have removed it there.
struct UpgradeListLine {
    std::wstring saved;
    std::wstring newPath;
    std::wstring source;
    bool removedByOld = false;
};

// "upgfilelist.dat": the package that made it (NAME + VERSION), then one line per saved file.
struct UpgradeList {
    std::wstring package;
    std::vector<UpgradeListLine> lines;
};

std::wstring FormatUpgradeListLine(const UpgradeListLine& line);
// Empty for a line without "<TO>" (blank or damaged).
std::optional<UpgradeListLine> ParseUpgradeListLine(std::wstring_view line);

// The whole file's text, CR LF after every line.
std::wstring UpgradeListText(const UpgradeList& list);
// The file's text read back: its first line (trimmed) names the package; damaged lines are left out.
UpgradeList ParseUpgradeList(std::wstring_view text);

// An <UPGRADEFILES> path completed with a folder: a path with a drive or a network path stays, one that
// begins with a single "\" is appended to the folder, any other is put below it.
std::wstring CompleteUpgradePath(std::wstring_view path, std::wstring_view folder);

// A wildcard entry: its last component holds "*.".
bool IsWildcardUpgradePath(std::wstring_view path);

// A wildcard entry's pattern (its last component, without "<RECURSIVE>") and whether it searches below.
struct UpgradePattern {
    std::wstring pattern;
    bool recursive = false;
};
UpgradePattern WildcardUpgradePattern(std::wstring_view path);

// The folder part of a path: the text before its last component, without the separating "\".
std::wstring UpgradeFolderPart(std::wstring_view path);

// The setup builder upgrading itself keeps its wizard pictures among the user's projects: a new path
// that lies in `oldFolder` and holds "\_WIZARDIMAGES" goes to `documents` + "\ZEV Setup Projects" from
// there on; any other path stays as it is.
std::wstring RedirectedWizardImagePath(std::wstring_view newPath, std::wstring_view oldFolder,
                                       std::wstring_view documents);

} // namespace zev
