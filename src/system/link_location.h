#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zev {

// The window's shortcut boxes that may keep a link from being made.
enum class LinkBox { Desktop, StartMenu, Programs };

// A location keyword of <LINKS> and the special folder it stands for.
struct LinkKeyword {
    const wchar_t* keyword;
    int folder;     // shell special-folder number
    int userFolder; // the current user's counterpart (the same for a user keyword)
    const wchar_t* logLine;
    bool hasBox;
    LinkBox box;
    const wchar_t* windowsFallback; // below the Windows folder, the last resort
    bool programs;                  // PROGRAMSUSER or PROGRAMSALL
};

// What a link's location says: the keywords found (each writes its log line; the last one decides the
// folder), the sub-path after it, the boxes that govern the link, and whether a special folder of the
// definition could not be found.
struct LinkLocation {
    std::vector<const LinkKeyword*> keywords;
    std::wstring subPath; // the text after the keyword when more than one character follows it
    std::vector<LinkBox> boxes;
    bool folderNotFound = false;

    const LinkKeyword* keyword() const { return keywords.empty() ? nullptr : keywords.back(); }
};
LinkLocation ClassifyLinkLocation(std::wstring_view location);

// The folder a link goes into: the base folder and the sub-path; a Programs keyword without sub-path
// adds the program's own sub-folder (`programSubfolder`, the name and version).
std::wstring LinkFolder(std::wstring_view base, std::wstring_view subPath, bool programsKeyword,
                        std::wstring_view programSubfolder);

// The working folder of a ".lnk": the folder part of the target, empty when it has none.
std::wstring LinkWorkingFolder(std::wstring_view target);

// The text of a ".url" file (CR LF lines): the section, the address, and the icon lines that are set.
std::wstring InternetShortcutText(std::wstring_view target, std::wstring_view iconIndex,
                                  std::wstring_view iconFile);

} // namespace zev
