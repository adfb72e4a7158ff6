/*
 * Tests link handling: reading link lines from a definition, switching and judging their scope,
 * and turning a location into folders and file text. ParseLinkLine and ParseLinks read a target
 * followed by <TAG>value fields. SwitchLinkScope and DetermineLinkScope move locations between, or
 * judge them by, the ALL and USER keyword families. ClassifyLinkLocation, LinkFolder,
 * LinkWorkingFolder and InternetShortcutText derive the folder, the working folder and the
 * internet shortcut text for a link. Each test builds its inputs in place and compares fields one
 * by one.
 */
#include <gtest/gtest.h>

#include "definition/link_entries.h"
#include "system/link_location.h"
#include "system/link_scope.h"

namespace zev {
namespace {

using Lines = std::vector<std::wstring>;

TEST(LinkEntries, Fields) {
    // Tags match in any case, with or without a blank before them, and the name ' A ' is trimmed.
    // <ICON>file,n splits at the comma into file and index. <NOUAC> needs no value.
    const struct {
        const wchar_t* line;
        LinkEntry link;
    } cases[] = {
        {L"C:\\Program Files\\App\\App.exe <LOCATION>PROGRAMSALL\\App <NAME>App <ICON>C:\\Program "
         L"Files\\App\\App.ico,2 <WINDOWSTATE>MAX",
         {L"C:\\Program Files\\App\\App.exe", L"PROGRAMSALL\\App", L"App", L"",
          L"C:\\Program Files\\App\\App.ico", L"2", L"3", false}},
        {L"<PROGRAMFOLDER>\\a.exe<location>DESKTOPUSER<name> A <arguments>/x \"y z\"<NOUAC>",
         {L"<PROGRAMFOLDER>\\a.exe", L"DESKTOPUSER", L"A", L"/x \"y z\"", L"<PROGRAMFOLDER>\\a.exe", L"0",
          L"5", true}},
        {L"www.example.com <LOCATION>DESKTOPUSER <NAME>Site",
         {L"www.example.com", L"DESKTOPUSER", L"Site", L"", L"", L"", L"5", false}},
        {L"HTTPS://x.org<LOCATION>C:\\Links<NAME>X<ICON>C:\\i.ico<WINDOWSTATE>minimized",
         {L"HTTPS://x.org", L"C:\\Links", L"X", L"", L"C:\\i.ico", L"", L"7", false}},
        // An icon path may begin with a folder token.
        {L"<UNINSTALLPROGRAM><LOCATION>PROGRAMSUSER<NAME>Remove<ICON><UNINSTALLPROGRAM><WINDOWSTATE>normal",
         {L"<UNINSTALLPROGRAM>", L"PROGRAMSUSER", L"Remove", L"", L"<UNINSTALLPROGRAM>", L"0", L"5", false}},
        {L"a.exe<LOCATION>X<NAME>N<ICON><PROGRAMFOLDER>\\i.ico<ARGUMENTS>-q",
         {L"a.exe", L"X", L"N", L"-q", L"<PROGRAMFOLDER>\\i.ico", L"0", L"5", false}},
        {L"a.exe<LOCATION>X<NAME>N<WINDOWSTATE>3", {L"a.exe", L"X", L"N", L"", L"a.exe", L"0", L"3", false}},
    };
    // With no <ICON>, a program target becomes its own icon with index 0, while a web address gets
    // neither. An icon given without an index gets 0 unless the target is a web address.
    // WINDOWSTATE MAX, normal and minimized give 3, 5 and 7, a number is kept, and a missing state
    // gives 5.
    for (const auto& c : cases) {
        const auto link = ParseLinkLine(c.line);
        ASSERT_TRUE(link) << c.line;
        EXPECT_EQ(link->target, c.link.target) << c.line;
        EXPECT_EQ(link->location, c.link.location) << c.line;
        EXPECT_EQ(link->name, c.link.name) << c.line;
        EXPECT_EQ(link->arguments, c.link.arguments) << c.line;
        EXPECT_EQ(link->iconFile, c.link.iconFile) << c.line;
        EXPECT_EQ(link->iconIndex, c.link.iconIndex) << c.line;
        EXPECT_EQ(link->windowState, c.link.windowState) << c.line;
        EXPECT_EQ(link->noUac, c.link.noUac) << c.line;
    }
}

// Only the last line survives. The empty line and the one without <NAME> are dropped, and so is
// the line that gives <NAME> before <LOCATION>.
TEST(LinkEntries, LinesWithoutLocationAndNameAreIgnored) {
    const std::vector<LinkEntry> links = ParseLinks(Lines{
        L"",
        L"a.exe <NAME>N <LOCATION>DESKTOPUSER",
        L"a.exe <LOCATION>DESKTOPUSER",
        L"a.exe <LOCATION>DESKTOPUSER <NAME>Kept",
    });
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].name, L"Kept");
}

// Keywords switch to their other form in upper case, so programsall\\Tools becomes
// PROGRAMSUSER\\Tools. A location under a pair's all-users folder, matched without case and
// ignoring that folder's trailing backslash, takes the user folder with the rest appended.
TEST(LinkScope, SwitchMovesKeywordsThenFolders) {
    const std::vector<LinkScopePair> folders = {
        {L"C:\\Users\\Public\\Desktop\\", L"C:\\Users\\me\\Desktop"},
        {L"C:\\ProgramData\\Start Menu", L""}, // not resolved on both sides: skipped
    };
    std::vector<LinkEntry> links(4);
    links[0].location = L"DESKTOPALL";
    links[1].location = L"programsall\\Tools";
    links[2].location = L"c:\\users\\public\\desktop\\Sub";
    links[3].location = L"C:\\ProgramData\\Start Menu\\X";
    SwitchLinkScope(links, LinkScopeDirection::ToCurrentUser, folders);
    EXPECT_EQ(links[0].location, L"DESKTOPUSER");
    EXPECT_EQ(links[1].location, L"PROGRAMSUSER\\Tools");
    EXPECT_EQ(links[2].location, L"C:\\Users\\me\\Desktop\\Sub");
    EXPECT_EQ(links[3].location, L"C:\\ProgramData\\Start Menu\\X");

    // Switching back restores the keywords, and the folder takes the pair's casing rather than the
    // lower-case input it started from.
    SwitchLinkScope(links, LinkScopeDirection::ToAllUsers, folders);
    EXPECT_EQ(links[0].location, L"DESKTOPALL");
    EXPECT_EQ(links[1].location, L"PROGRAMSALL\\Tools");
    EXPECT_EQ(links[2].location, L"C:\\Users\\Public\\Desktop\\Sub");
}

TEST(LinkScope, DetermineFromKeywords) {
    // Builds links that have only a location, so nothing else can sway DetermineLinkScope.
    const auto scopeOf = [](std::vector<std::wstring> locations) {
        std::vector<LinkEntry> links;
        for (std::wstring& location : locations) {
            LinkEntry link;
            link.location = std::move(location);
            links.push_back(std::move(link));
        }
        return DetermineLinkScope(links);
    };
    // Folders are ignored and keywords decide, in any case. Mixing the two families, or having no
    // keyword at all, yields an error text instead of a scope.
    EXPECT_EQ(scopeOf({L"DESKTOPALL", L"PROGRAMSALL\\X"}).scope, L"ALL");
    EXPECT_EQ(scopeOf({L"startupuser", L"C:\\Folder"}).scope, L"USER");
    EXPECT_NE(scopeOf({L"DESKTOPALL", L"STARTMENUUSER"}).error.find(L"both ALL and USER"),
              std::wstring::npos);
    EXPECT_NE(scopeOf({L"C:\\Folder"}).error.find(L"at least 1 link location"), std::wstring::npos);
}

TEST(LinkLocations, KeywordsBoxesAndSubPaths) {
    // keyword is the table entry the location matched, subPath is what follows it, and boxes lists
    // the LinkBox values the location falls under.
    const struct {
        const wchar_t* location;
        const wchar_t* keyword; // the deciding one, or null
        const wchar_t* subPath;
        std::vector<LinkBox> boxes;
        bool notFound;
    } cases[] = {
        {L"DESKTOPUSER", L"DESKTOPUSER", L"", {LinkBox::Desktop}, false},
        {L" programsall\\My Tools ", L"PROGRAMSALL", L"\\My Tools", {LinkBox::Programs}, false},
        {L"PROGRAMSALL\\", L"PROGRAMSALL", L"", {LinkBox::Programs}, false},
        {L"STARTMENUALL\\x", L"STARTMENUALL", L"\\x", {LinkBox::StartMenu}, false},
        {L"STARTUPUSER", L"STARTUPUSER", L"", {}, false},
        {L"C:\\Users\\me\\Start Menu\\Programs\\X", nullptr, L"", {LinkBox::Programs}, false},
        {L"C:\\Users\\me\\Start Menu\\X", nullptr, L"", {LinkBox::StartMenu}, false},
        {L"C:\\Users\\me\\Desktop", nullptr, L"", {LinkBox::Desktop}, false},
        {L"C:\\Elsewhere", nullptr, L"", {}, false},
        {L"<FOLDERNOTFOUND>\\X", nullptr, L"", {}, true},
    };
    // Keywords match after trimming and without case, keep the leading backslash of the sub path,
    // and lose a trailing one. Keyword-free paths are sorted by folder names, with Programs
    // beating Start Menu. STARTUP keywords and unrelated folders get no box, and a
    // <FOLDERNOTFOUND> prefix sets folderNotFound.
    for (const auto& c : cases) {
        const LinkLocation location = ClassifyLinkLocation(c.location);
        if (c.keyword) {
            ASSERT_NE(location.keyword(), nullptr) << c.location;
            EXPECT_STREQ(location.keyword()->keyword, c.keyword);
        } else {
            EXPECT_EQ(location.keyword(), nullptr) << c.location;
        }
        EXPECT_EQ(location.subPath, c.subPath) << c.location;
        EXPECT_EQ(location.boxes, c.boxes) << c.location;
        EXPECT_EQ(location.folderNotFound, c.notFound) << c.location;
    }
}

TEST(LinkLocations, Folders) {
    // Trailing backslashes are dropped and pieces joined with one. The program name is appended
    // only when the flag is true and the sub path is empty: the Tools case gets no name.
    EXPECT_EQ(LinkFolder(L"C:\\Start\\Programs\\", L"", true, L"App 1.0"), L"C:\\Start\\Programs\\App 1.0");
    EXPECT_EQ(LinkFolder(L"C:\\Start\\Programs", L"\\Tools\\", true, L"App 1.0"),
              L"C:\\Start\\Programs\\Tools");
    EXPECT_EQ(LinkFolder(L"C:\\Desk", L"", false, L"App 1.0"), L"C:\\Desk");
    EXPECT_EQ(LinkFolder(L"D:\\Links\\\\", L"", false, L""), L"D:\\Links");
    // The working folder is the target's parent, keeping the backslash for a drive root; a bare
    // file name gives an empty folder.
    EXPECT_EQ(LinkWorkingFolder(L"C:\\App\\bin\\a.exe"), L"C:\\App\\bin");
    EXPECT_EQ(LinkWorkingFolder(L"C:\\a.exe"), L"C:\\");
    EXPECT_EQ(LinkWorkingFolder(L"a.exe"), L"");
}

TEST(LinkLocations, InternetShortcutLines) {
    // The section header and URL line always come first. IconIndex and IconFile lines follow in
    // that order when given, and every line ends in CRLF.
    EXPECT_EQ(InternetShortcutText(L"www.example.com", L"", L""),
              L"[InternetShortcut]\r\nURL=www.example.com\r\n");
    EXPECT_EQ(InternetShortcutText(L"http://x", L"1", L"C:\\i.ico"),
              L"[InternetShortcut]\r\nURL=http://x\r\nIconIndex=1\r\nIconFile=C:\\i.ico\r\n");
}

} // namespace
} // namespace zev
