/*
 * Decides which components get registered, where the progress display advances, how file names
 * match search and wildcard patterns, and what name a backup gets. Each function is pure. The only
 * outside state they use is the `taken` callback of BackupName, and the case folding done by
 * ToLower and ToUpper.
 */
#include "engine/copy_rules.h"

#include "core/text.h"

namespace zev {

bool ShouldRegisterComponent(int registrationMode, int entryRegistrationMode, bool inProgramFolder) {
    // An entry marked 1 is never registered, whatever the package-wide mode says.
    if (entryRegistrationMode == 1)
        return false;
    // Mode 0 registers only outside the program folder, 2 always, 3 only inside it. Any other
    // value registers nothing.
    switch (registrationMode) {
    case 0:
        return !inProgramFolder;
    case 2:
        return true;
    case 3:
        return inProgramFolder;
    default:
        return false;
    }
}

bool ShouldRegisterSystemFile(int registrationMode, int entryRegistrationMode) {
    // Package mode 4 or entry mode 1 turns registration off. Every other pair registers.
    return registrationMode != 4 && entryRegistrationMode != 1;
}

std::vector<int> ProgressMarks(int entryCount) {
    std::vector<int> marks;
    if (entryCount <= 0)
        return marks;
    if (entryCount < 11) {
        for (int i = 1; i <= entryCount; ++i)
            marks.push_back(i);
        return marks;
    }
    // Example: 25 entries give step 2, so the marks are 1, 3, … 21. The size check stops at 11
    // marks, before 23 and 25.
    const int step = entryCount / 11;
    for (int i = 1; i <= entryCount && marks.size() < 11; i += step)
        marks.push_back(i);
    return marks;
}

bool MatchesSearchPattern(std::wstring_view name, std::wstring_view pattern) {
    if (pattern == L"*.*")
        return true;
    const std::wstring lowerPattern = ToLower(pattern);
    const std::size_t star = lowerPattern.find(L"*.");
    if (star == std::wstring::npos)
        return ToLower(name) == lowerPattern;
    // For "app*.dll" the extension text is ".dll" and the prefix is "app". The prefix only has to
    // appear somewhere before the first ".dll" found in the name, not at its start.
    const std::wstring extension = lowerPattern.substr(star + 1);
    const std::wstring prefix = lowerPattern.substr(0, star);
    const std::wstring lowerName = ToLower(name);
    const std::size_t at = lowerName.find(extension);
    if (at == std::wstring::npos)
        return false;
    if (prefix.empty())
        return true;
    const std::size_t prefixAt = lowerName.find(prefix);
    return prefixAt != std::wstring::npos && prefixAt < at;
}

bool MatchesWildcard(std::wstring_view name, std::wstring_view pattern) {
    const std::wstring n = ToUpper(name);
    std::wstring p = ToUpper(pattern);
    // "*.*" and "*" match every name, with or without a dot, as the system's search does.
    if (p == L"*.*" || p == L"*")
        return true;
    // A pattern ending in ".*" also matches the name without any extension.
    std::size_t ni = 0;
    std::size_t pi = 0;
    std::size_t starP = std::wstring::npos;
    std::size_t starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == L'?' || p[pi] == n[ni])) {
            ++ni;
            ++pi;
        } else if (pi < p.size() && p[pi] == L'*') {
            starP = pi++;
            starN = ni;
        } else if (starP != std::wstring::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == L'*')
        ++pi;
    // Example: "README" against "README.*" uses up the name with ".*" left over, which counts as a
    // match.
    if (pi + 2 == p.size() && p[pi] == L'.' && p[pi + 1] == L'*')
        return true;
    return pi == p.size();
}

std::wstring BackupName(const std::wstring& name, const std::function<bool(const std::wstring&)>& taken) {
    if (!taken(name))
        return name;
    // Tries name1, name2, … until `taken` returns false. The number goes after the whole name,
    // extension included.
    for (int n = 1;; ++n) {
        const std::wstring candidate = name + std::to_wstring(n);
        if (!taken(candidate))
            return candidate;
    }
}

bool InProgramFolder(std::wstring_view path, std::wstring_view programFolder) {
    return !programFolder.empty() && ToUpper(path).find(ToUpper(programFolder)) != std::wstring::npos;
}

bool IsComponentPath(std::wstring_view path) {
    const std::wstring upper = ToUpper(path);
    return upper.find(L".DLL") != std::wstring::npos || upper.find(L".OCX") != std::wstring::npos;
}

} // namespace zev
