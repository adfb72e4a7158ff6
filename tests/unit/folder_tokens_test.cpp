/*
 * Tests how folder tokens in definition lines are replaced: fixed names from FolderTokenValues,
 * shell folders by hex code, registry values, environment variables, and the fallbacks used when
 * the shell has no answer. ResolveFolderTokens rewrites the lines in place through a
 * FolderEnvironment, here a fake whose maps give fixed answers. It returns whether the lines touch
 * a location that needs an administrator. Each call gets fresh copies of the values and the fake,
 * so no case sees another's changes. Unknown codes and values become <FOLDERNOTFOUND>, while text
 * that is not a valid token stays as it is.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "definition/folder_tokens.h"

namespace zev {
namespace {

using Lines = std::vector<std::wstring>;

// A system with fixed answers: shell folders by code, existing and unwritable folders, registry values
// ("HIVE\key\name") and environment variables.
class FakeSystem : public FolderEnvironment {
public:
    // Shell folders by numeric code; a code not in the map answers with an empty path.
    std::map<int, std::wstring> shell;
    // Only the paths listed here exist, and the fallback cases use this to decide whether a
    // substitute folder may be taken.
    std::set<std::wstring> existing;
    // Every folder is writable unless it is listed here, so tests mark only the exceptions.
    std::set<std::wstring> unwritable;
    // Keyed by hive, key and value name joined with backslashes, the same form RegistryText builds
    // for its lookup.
    std::map<std::wstring, std::wstring> registry;
    std::map<std::wstring, std::wstring> environment;

    std::wstring SpecialFolder(int csidl) override {
        const auto found = shell.find(csidl);
        return found == shell.end() ? L"" : found->second;
    }
    bool FolderExists(const std::wstring& path) override { return existing.count(path) > 0; }
    bool IsFolderWritable(const std::wstring& path) override { return unwritable.count(path) == 0; }
    std::optional<std::wstring> RegistryText(const std::wstring& hive, const std::wstring& key,
                                             const std::wstring& name) override {
        // A value missing from the map gives nullopt, which differs from a present empty value
        // such as the HKEY_CLASSES_ROOT entry.
        const auto found = registry.find(hive + L"\\" + key + L"\\" + name);
        if (found == registry.end())
            return std::nullopt;
        return found->second;
    }
    std::wstring EnvironmentValue(const std::wstring& name) override {
        const auto found = environment.find(name);
        return found == environment.end() ? L"" : found->second;
    }
};

// thelet C is the letter that <ROOTDRIVE> expands from, and processUser fills <CURRENTUSER>.
// osMajor 6 makes <%PUBLIC%> read PUBLIC rather than ALLUSERSPROFILE.
FolderTokenValues StandardValues() {
    FolderTokenValues values;
    values.windowsFolder = L"C:\\Windows";
    values.systemFolder = L"C:\\Windows\\system32";
    values.sysWow64Folder = L"C:\\Windows\\SysWOW64";
    values.programFilesFolder = L"C:\\Program Files (x86)";
    values.commonFilesFolder = L"C:\\Program Files (x86)\\Common Files";
    values.processUser = L"tester";
    values.thelet = L"C";
    values.osMajor = 6;
    return values;
}

// The roaming folder ends in a backslash to show that joining it with \Vendor does not double the
// backslash. The Data value holds %APPDATA% to show that registry text is expanded from the
// environment.
FakeSystem StandardSystem() {
    FakeSystem system;
    system.shell = {{0x1A, L"C:\\Users\\t\\AppData\\Roaming\\"},
                    {0x0, L"C:\\Users\\t\\Desktop"},
                    {0x19, L"C:\\Users\\Public\\Desktop"}};
    system.registry = {{L"HKEY_CURRENT_USER\\Software\\Vendor\\Path", L"D:\\Vendor"},
                       {L"HKEY_LOCAL_MACHINE\\Software\\Vendor\\Install", L"E:\\Install"},
                       {L"HKEY_CLASSES_ROOT\\Software\\Vendor\\Empty", L""},
                       {L"HKEY_LOCAL_MACHINE\\Software\\Vendor\\Data", L"%APPDATA%\\Vendor"}};
    system.environment = {{L"TEMP", L"C:\\Temp"}, {L"APPDATA", L"C:\\Users\\t\\AppData\\Roaming"}};
    return system;
}

// Takes the values and the system by value so each case resolves against untouched copies, then
// returns the single rewritten line.
std::wstring Resolve(const std::wstring& line, FolderTokenValues values, FakeSystem system) {
    Lines lines = {line};
    ResolveFolderTokens(lines, values, system);
    return lines[0];
}

TEST(FolderTokens, Rules) {
    const struct {
        const wchar_t* line;
        const wchar_t* resolved;
    } cases[] = {
        {L"<WINDOWSFOLDER>\\app.ini", L"C:\\Windows\\app.ini"},
        {L"<systemfolder>\\a.dll <TO> <SystemFolder>",
         L"C:\\Windows\\system32\\a.dll <TO> C:\\Windows\\system32"},
        {L"user=<CURRENTUSER>", L"user=tester"},
        {L"<ROOTDRIVE>", L"C:\\"},
        {L"<ROOTDRIVE>Data <TO> <rootdrive>", L"C:Data <TO> C:\\"},
        {L"<&H1A>\\Vendor", L"C:\\Users\\t\\AppData\\Roaming\\Vendor"},
        {L"<&h1a>\\Vendor", L"C:\\Users\\t\\AppData\\Roaming\\Vendor"},
        {L"<&H0>|<&H19>", L"C:\\Users\\t\\Desktop|C:\\Users\\Public\\Desktop"},
        {L"<&H26>\\x <&H2B>", L"C:\\Program Files (x86)\\x C:\\Program Files (x86)\\Common Files"},
        {L"<&H63>", L"<FOLDERNOTFOUND>"},
        {L"<&HZZ>", L"<&HZZ>"},
        {L"<REGVAL:HKEY_CURRENT_USER\\Software\\Vendor\\Path>\\bin", L"D:\\Vendor\\bin"},
        {L"<REGVAL:Software\\Vendor\\Install>", L"E:\\Install"},
        {L"<REGVAL:HKEY_CURRENT_USER\\Software\\Vendor\\Missing|C:\\Default>\\x", L"C:\\Default\\x"},
        {L"<REGVAL:HKEY_CURRENT_USER\\Software\\Vendor\\Missing>", L"<FOLDERNOTFOUND>"},
        {L"<REGVAL:HKEY_CLASSES_ROOT\\Software\\Vendor\\Empty|none>", L"none"},
        {L"<REGVAL:HKEY_LOCAL_MACHINE\\Software\\Vendor\\Data>", L"C:\\Users\\t\\AppData\\Roaming\\Vendor"},
        {L"<%TEMP%>\\x", L"C:\\Temp\\x"},
        {L"<&H%TEMP%>\\x", L"C:\\Temp\\x"},
        {L"<%NOPE%>", L"<FOLDERNOTFOUND>"},
        // A line whose first code is the environment form leaves its special-folder codes alone.
        {L"<&H%TEMP%> <&H1A>", L"C:\\Temp <&H1A>"},
        {L"<&H1A> <&H%TEMP%>", L"C:\\Users\\t\\AppData\\Roaming C:\\Temp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Resolve(c.line, StandardValues(), StandardSystem()), c.resolved) << c.line;
}

// When the shell has no folder for a code, a substitute is tried, and it is used only if it exists
// in the fake. A substitute may be another shell code, a folder under Windows, the root drive, or
// a value such as sysWow64Folder. Code 0x27 uses My Pictures under the folder of code 0x5 when the
// shell has one, and otherwise under the root drive.
TEST(FolderTokens, FallbacksWhenTheShellHasNoFolder) {
    const struct {
        int code;
        std::map<int, std::wstring> shell;
        std::set<std::wstring> existing;
        const wchar_t* resolved;
    } cases[] = {
        {0x0, {}, {L"C:\\Windows\\Desktop"}, L"C:\\Windows\\Desktop"},
        {0x19, {}, {L"C:\\Windows\\Desktop"}, L"C:\\Windows\\Desktop"},
        {0x16, {{0xB, L"C:\\Menu"}}, {L"C:\\Menu"}, L"C:\\Menu"},
        {0x17, {}, {L"C:\\Windows\\Start Menu\\Programs"}, L"C:\\Windows\\Start Menu\\Programs"},
        {0x18,
         {},
         {L"C:\\Windows\\Start Menu\\Programs\\Startup"},
         L"C:\\Windows\\Start Menu\\Programs\\Startup"},
        {0x1F, {{0x6, L"C:\\Favourites"}}, {L"C:\\Favourites"}, L"C:\\Favourites"},
        {0x2D, {{0x15, L"C:\\Templates"}}, {L"C:\\Templates"}, L"C:\\Templates"},
        {0x14, {}, {}, L"<FOLDERNOTFOUND>"}, // the fallback does not exist
        {0x29, {}, {L"C:\\Windows\\SysWOW64"}, L"C:\\Windows\\SysWOW64"},
        {0x2A, {}, {L"C:\\Program Files (x86)"}, L"C:\\Program Files (x86)"},
        {0x2C, {}, {L"C:\\Program Files (x86)\\Common Files"}, L"C:\\Program Files (x86)\\Common Files"},
        {0x5, {}, {L"C:\\My Documents"}, L"C:\\My Documents"},
        {0x2E, {{0x5, L"C:\\Docs"}}, {L"C:\\Docs"}, L"C:\\Docs"},
        {0x27, {}, {L"C:\\My Pictures"}, L"C:\\My Pictures"},
        {0x27, {{0x5, L"C:\\Docs"}}, {L"C:\\Docs\\My Pictures"}, L"C:\\Docs\\My Pictures"},
        {0x27, {}, {}, L"<FOLDERNOTFOUND>"},
        {0x23, {}, {L"C:\\Windows"}, L"<FOLDERNOTFOUND>"}, // no fallback at all
    };
    for (const auto& c : cases) {
        FakeSystem system;
        system.shell = c.shell;
        system.existing = c.existing;
        wchar_t token[16];
        // The code is written in upper-case hex, so 0x1F becomes <&H1F>. Sixteen characters hold
        // any two-digit code with its brackets and terminator.
        swprintf(token, 16, L"<&H%X>", c.code);
        EXPECT_EQ(Resolve(token, StandardValues(), system), c.resolved) << token;
    }
}

// With the program-files values empty, codes 0x26 and 0x2A fall back to progpath, and 0x2B and
// 0x2C fall back to its Common Files subfolder. Both of these folders exist in the fake.
TEST(FolderTokens, ProgramFilesFallbacksUseTheDefaultFolderBase) {
    FolderTokenValues values = StandardValues();
    values.programFilesFolder.clear();
    values.commonFilesFolder.clear();
    values.progpath = L"D:\\Apps";
    FakeSystem system;
    system.existing = {L"D:\\Apps", L"D:\\Apps\\Common Files"};
    EXPECT_EQ(Resolve(L"<&H26>", values, system), L"D:\\Apps");
    EXPECT_EQ(Resolve(L"<&H2B>", values, system), L"D:\\Apps\\Common Files");
    EXPECT_EQ(Resolve(L"<&H2A>", values, system), L"D:\\Apps");
    EXPECT_EQ(Resolve(L"<&H2C>", values, system), L"D:\\Apps\\Common Files");
}

// For a standard user's install, an all-users code in a line holding <LOCATION> is replaced by its
// per-user counterpart from the mapping, for example 0x19 by 0x0. This way the link goes to the
// user's own folder.
TEST(FolderTokens, StandardUserShortcutsGoToTheUsersOwnFolders) {
    const std::pair<int, int> mapping[] = {{0x19, 0x0}, {0x16, 0xB}, {0x17, 0x2},  {0x18, 0x7},
                                           {0x1F, 0x6}, {0x2E, 0x5}, {0x2D, 0x15}, {0x23, 0x1A}};
    FakeSystem system;
    for (const auto& [allUsers, perUser] : mapping) {
        // The folder names carry the code in decimal, so each answer shows which code was used.
        system.shell[allUsers] = L"C:\\All\\" + std::to_wstring(allUsers);
        system.shell[perUser] = L"C:\\Mine\\" + std::to_wstring(perUser);
    }
    FolderTokenValues standardUser = StandardValues();
    standardUser.standardUserInstall = true;
    for (const auto& [allUsers, perUser] : mapping) {
        wchar_t token[16];
        swprintf(token, 16, L"<&H%X>", allUsers);
        const std::wstring link = std::wstring(L"App.lnk <LOCATION>") + token;
        EXPECT_EQ(Resolve(link, standardUser, system),
                  L"App.lnk <LOCATION>C:\\Mine\\" + std::to_wstring(perUser));
        // Not a shortcut line, or an administrator's install: the all-users folder.
        EXPECT_EQ(Resolve(token, standardUser, system), L"C:\\All\\" + std::to_wstring(allUsers));
        EXPECT_EQ(Resolve(link, StandardValues(), system),
                  L"App.lnk <LOCATION>C:\\All\\" + std::to_wstring(allUsers));
    }
}

// On osMajor 5 the token reads ALLUSERSPROFILE. From 6 on it reads only PUBLIC, so an
// ALLUSERSPROFILE value on its own leaves the token unresolved.
TEST(FolderTokens, PublicFolderOnOldWindows) {
    const struct {
        int osMajor;
        std::map<std::wstring, std::wstring> environment;
        const wchar_t* resolved;
    } cases[] = {
        {5, {{L"ALLUSERSPROFILE", L"C:\\All Users"}}, L"C:\\All Users"},
        {5, {}, L"<FOLDERNOTFOUND>"},
        {6, {{L"ALLUSERSPROFILE", L"C:\\ProgramData"}}, L"<FOLDERNOTFOUND>"},
        {6, {{L"PUBLIC", L"C:\\Users\\Public"}}, L"C:\\Users\\Public"},
    };
    for (const auto& c : cases) {
        FolderTokenValues values = StandardValues();
        values.osMajor = c.osMajor;
        FakeSystem system;
        system.environment = c.environment;
        EXPECT_EQ(Resolve(L"<%PUBLIC%>", values, system), c.resolved) << c.osMajor;
    }
}

// Windows and system folder tokens need an administrator wherever they stand outside PREREQUISITES
// and MISCELLANEOUS sections, including after such a section has closed. For a standard user, a
// shell folder in LINKS counts only when it resolves and is not writable.
TEST(FolderTokens, SystemLocationsNeedAdministratorsOutsideSettings) {
    const struct {
        Lines lines;
        bool standardUser;
        bool needsAdmin;
    } cases[] = {
        {{L"<INSTALL>", L"a.dll <TO> <WINDOWSFOLDER>", L"</INSTALL>"}, false, true},
        {{L"<PREREQUISITES>", L"x <SYSTEMFOLDER>", L"</PREREQUISITES>"}, false, false},
        {{L"<MISCELLANEOUS>", L"x <WINDOWSFOLDER>", L"</MISCELLANEOUS>"}, false, false},
        {{L"<MISCELLANEOUS>", L"</MISCELLANEOUS>", L"x <SYSTEMFOLDER>"}, false, true},
        {{L"<LINKS>", L"x <&H23>", L"</LINKS>"}, true, true},  // not writable for a standard user
        {{L"<LINKS>", L"x <&H1A>", L"</LINKS>"}, true, false}, // writable
        {{L"<PREREQUISITES>", L"x <&H23>", L"</PREREQUISITES>"}, true, false},
        {{L"<LINKS>", L"x <&H23>", L"</LINKS>"}, false, false}, // an administrator may write it
        {{L"<LINKS>", L"x <&H63>", L"</LINKS>"}, true, false},  // nothing found, nothing to write
    };
    for (const auto& c : cases) {
        FolderTokenValues values = StandardValues();
        values.standardUserInstall = c.standardUser;
        FakeSystem system;
        // Only the 0x23 folder is unwritable, so the cases differ only in section, user and code.
        system.shell = {{0x23, L"C:\\ProgramData"}, {0x1A, L"C:\\Users\\t\\AppData\\Roaming"}};
        system.unwritable = {L"C:\\ProgramData"};
        Lines lines = c.lines;
        // The middle line is streamed as the case's name.
        EXPECT_EQ(ResolveFolderTokens(lines, values, system), c.needsAdmin) << c.lines[1];
    }
}

} // namespace
} // namespace zev
