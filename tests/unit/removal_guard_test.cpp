/*
 * Unit test for RemovalRefused, which decides whether a removal line may delete its target, given
 * a list of shared folders. The table expects drive and share roots, the shared folders
 * themselves, relative or drive-relative paths, empty text, and wildcards that sweep a shared
 * folder or root to be refused. Files and folders inside them pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/removal_guard.h"

namespace zev {
namespace {

// The Documents entry ends in a backslash, yet the line without one is still refused. Mixed-case
// entries match lines in another case.
const std::vector<std::wstring> kShared = {L"C:\\Windows",
                                           L"C:\\Windows\\System32",
                                           L"C:\\Program Files",
                                           L"C:\\Program Files (x86)",
                                           L"C:\\users\\me\\AppData\\Roaming",
                                           L"C:\\users\\me\\Desktop",
                                           L"C:\\ProgramData",
                                           L"C:\\users\\me\\Documents\\",
                                           L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu"};

TEST(RemovalGuard, SharedFoldersThemselvesAreRefusedWhatIsInsideThemIsNot) {
    const struct {
        const wchar_t* line;
        bool refused;
    } cases[] = {
        {L"C:\\", true},
        {L"C:", true},
        {L"d:\\\\", true},
        {L"\\\\server\\share", true},
        {L"\\\\server\\share\\MyApp", false},
        {L"C:\\Windows", true},
        {L"c:\\windows\\", true},
        {L"C:\\Windows\\System32\\.", true},
        {L"C:\\Program Files\\MyApp\\..", true},
        {L"C:\\Program Files\\MyApp\\..\\..\\Windows", true},
        {L"C:\\..\\Windows", true},
        {L"C:\\users\\me\\AppData\\Roaming", true},
        {L"C:\\users\\me\\Documents", true},
        {L"C:\\ProgramData", true},
        {L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu", true},
        {L"C:\\Program Files\\MyApp", false},
        {L"C:\\users\\me\\AppData\\Roaming\\MyApp", false},
        {L"C:\\users\\me\\Desktop\\My App.lnk", false},
        {L"C:\\Windows\\myapp.ini", false},
        {L"C:\\Windows\\*.*", true},
        {L"C:\\Windows\\*", true},
        {L"C:\\Windows\\*.log", true},
        {L"C:\\*.*", true},
        {L"C:\\Windows\\System32\\myapp*.dll", false},
        {L"C:\\Program Files\\MyApp\\*.*", false},
        {L"C:\\Program Files\\*\\*.*", true},
        {L"MyApp\\file.txt", true},
        {L"C:relative", true},
        {L"", true},
        {L"\\\\?\\C:\\Windows", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemovalRefused(c.line, kShared), c.refused) << std::string(c.line, c.line + wcslen(c.line));
}

} // namespace
} // namespace zev
