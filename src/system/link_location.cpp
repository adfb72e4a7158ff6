/*
 * Reads the location text of a <LINKS> entry and shapes the paths and file text a shortcut needs.
 * ClassifyLinkLocation matches the fixed keyword table against the upper-cased location. It keeps
 * every keyword found, the boxes that govern the link and the text after the last match.
 * LinkFolder joins a base folder to that sub-path. LinkWorkingFolder gives a .lnk its working
 * folder, and InternetShortcutText gives a .url its contents.
 */
#include "system/link_location.h"

#include <cwchar>

#include "core/text.h"

namespace zev {

namespace {

// Table order matters: ClassifyLinkLocation walks it top to bottom, so with two keywords the one
// lower here decides the folder and the sub-path start, whatever their order in the text.
constexpr LinkKeyword kKeywords[] = {
    {L"DESKTOPUSER", 0, 0, L" - Link is for DesktopUser", true, LinkBox::Desktop, L"\\Desktop", false},
    {L"DESKTOPALL", 25, 0, L" - Link is for DesktopALL", true, LinkBox::Desktop, L"\\Desktop", false},
    {L"STARTMENUUSER", 11, 11, L" - Link is for StartMenuUser", true, LinkBox::StartMenu, L"\\Start Menu",
     false},
    {L"STARTMENUALL", 22, 11, L" - Link is for StartMenuALL", true, LinkBox::StartMenu, L"\\Start Menu",
     false},
    {L"PROGRAMSUSER", 2, 2, L" - Link is for ProgramsUser", true, LinkBox::Programs,
     L"\\Start Menu\\Programs", true},
    {L"PROGRAMSALL", 23, 2, L" - Link is for ProgramsALL", true, LinkBox::Programs, L"\\Start Menu\\Programs",
     true},
    {L"STARTUPUSER", 7, 7, L" - Link is for StartupUser", false, LinkBox::Desktop,
     L"\\Start Menu\\Programs\\Startup", false},
    {L"STARTUPALL", 24, 7, L" - Link is for StartupALL", false, LinkBox::Desktop,
     L"\\Start Menu\\Programs\\Startup", false},
};

std::wstring WithoutTrailingBackslashes(std::wstring_view path) {
    while (!path.empty() && path.back() == L'\\')
        path.remove_suffix(1);
    return std::wstring(path);
}

} // namespace

LinkLocation ClassifyLinkLocation(std::wstring_view location) {
    LinkLocation result;
    const std::wstring trimmed = Trim(location);
    const std::wstring upper = ToUpper(trimmed);
    std::size_t after = 0;
    for (const LinkKeyword& keyword : kKeywords) {
        const std::size_t at = upper.find(keyword.keyword);
        if (at == std::wstring::npos)
            continue;
        result.keywords.push_back(&keyword);
        // The sub-path starts just past this keyword's first occurrence; "PROGRAMSUSER\Tools"
        // gives 12, so the sub-path is "\Tools".
        after = at + std::wcslen(keyword.keyword);
        if (keyword.hasBox)
            result.boxes.push_back(keyword.box);
    }
    if (result.keywords.empty()) {
        // Without a keyword the location is a plain path whose words still pick the boxes. Text
        // holding both "Start Menu" and "Programs" gets the Programs box, not the Start Menu one.
        if (upper.find(L"START MENU") != std::wstring::npos)
            result.boxes.push_back(upper.find(L"PROGRAMS") != std::wstring::npos ? LinkBox::Programs
                                                                                 : LinkBox::StartMenu);
        if (upper.find(L"DESKTOP") != std::wstring::npos)
            result.boxes.push_back(LinkBox::Desktop);
    } else if (trimmed.size() > after + 1) {
        result.subPath = trimmed.substr(after);
    }
    result.folderNotFound = upper.find(L"<FOLDERNOTFOUND>") != std::wstring::npos;
    return result;
}

std::wstring LinkFolder(std::wstring_view base, std::wstring_view subPath, bool programsKeyword,
                        std::wstring_view programSubfolder) {
    const std::wstring folder = WithoutTrailingBackslashes(base);
    const std::wstring sub = WithoutTrailingBackslashes(subPath);
    // Trailing backslashes are dropped from both parts first, so "C:\Menu\" with an empty sub-path
    // and a Programs keyword becomes "C:\Menu" joined with the program sub-folder.
    if (sub.empty())
        return programsKeyword ? JoinPath(folder, programSubfolder) : folder;
    return JoinPath(folder, sub);
}

std::wstring LinkWorkingFolder(std::wstring_view target) {
    // Only the last backslash counts: "C:\Tools\a.exe" gives "C:\Tools", and a bare file name
    // gives an empty folder.
    const std::size_t slash = target.rfind(L'\\');
    if (slash == std::wstring_view::npos)
        return {};
    std::wstring folder(target.substr(0, slash));
    // A program at the root of a drive works in the root, not in the drive's current folder.
    if (folder.size() == 2 && folder[1] == L':')
        folder += L'\\';
    return folder;
}

std::wstring InternetShortcutText(std::wstring_view target, std::wstring_view iconIndex,
                                  std::wstring_view iconFile) {
    std::wstring text = L"[InternetShortcut]\r\nURL=" + std::wstring(target) + L"\r\n";
    // Each icon line is written only when its value is set, so a link with neither has just the
    // section and URL lines.
    if (!iconIndex.empty())
        text += L"IconIndex=" + std::wstring(iconIndex) + L"\r\n";
    if (!iconFile.empty())
        text += L"IconFile=" + std::wstring(iconFile) + L"\r\n";
    return text;
}

} // namespace zev
