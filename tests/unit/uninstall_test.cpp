/*
 * Checks how the uninstaller reads its command line and its definition file.
 * ParseUninstallCommandLine is given quoted and unquoted definition paths followed by switches,
 * and a /PROCREG folder. It is also given the self-removal request that FormatSelfRemoval writes,
 * which must read back unchanged even when its paths contain switch-like text.
 * ParseUninstallDefinition reads a sample file built from the shared expected texts. It must
 * expose the program values, flags, task items, files, created folders and registry lines, and it
 * must refuse a file that has lost its end line or is empty.
 */
#include <gtest/gtest.h>

#include "shared/expected_texts.h"
#include "uninstall_command_line.h"
#include "uninstall_definition.h"

namespace zev::uninstall {
namespace {

// Each case pairs an argument string with the definition path and the three flags it must yield.
// /AUTO alone sets only automatic, and adding /NS and /NR sets all three. The path is taken whole,
// spaces included, whether it is quoted or not, and blanks before an opening quote are skipped.
TEST(UninstallCommandLine, QuotedAndUnquotedPaths) {
    struct Case {
        const wchar_t* arguments;
        const wchar_t* path;
        bool automatic;
        bool upgrade;
        bool keepRegistry;
    };
    const Case cases[] = {
        {L"\"C:\\Program Files\\App\\ZEVun.dat\" /AUTO", L"C:\\Program Files\\App\\ZEVun.dat", true, false,
         false},
        {L"C:\\Program Files\\App\\ZEVun1.dat /AUTO /NS /NR", L"C:\\Program Files\\App\\ZEVun1.dat", true,
         true, true},
        {L"C:\\Program Files\\App\\ZEVun.dat", L"C:\\Program Files\\App\\ZEVun.dat", false, false, false},
        {L"  \"C:\\A\\ZEVun.dat\"", L"C:\\A\\ZEVun.dat", false, false, false},
    };
    for (const Case& c : cases) {
        const UninstallCommandLine parsed = ParseUninstallCommandLine(c.arguments);
        EXPECT_EQ(parsed.definitionPath, c.path);
        EXPECT_EQ(parsed.automatic, c.automatic);
        EXPECT_EQ(parsed.upgradeRemoval, c.upgrade);
        EXPECT_EQ(parsed.keepRegistry, c.keepRegistry);
    }
    // A /PROCREG: switch names a folder rather than a definition file. Its trailing backslash is
    // dropped and no definitionPath is set.
    const UninstallCommandLine procReg = ParseUninstallCommandLine(L"/PROCREG:C:\\Program Files\\App\\");
    EXPECT_EQ(procReg.registerFolder, L"C:\\Program Files\\App");
    EXPECT_TRUE(procReg.definitionPath.empty());
}

// The copy that removes the uninstaller reads back what the uninstaller hands it, whatever the names;
// nothing in the paths is taken for a switch.
TEST(UninstallCommandLine, SelfRemoval) {
    // The numbers 412 and 88 fill process and lock. The paths carry a non-ASCII letter, a
    // percent-variable look-alike, /AUTO and /NS, so an exact round trip shows that none of them
    // was expanded or taken for a switch.
    const SelfRemovalRequest request{412,
                                     88,
                                     L"C:\\Caf\u00E9 %TEMP% /AUTO\\Uninstall-x.exe",
                                     {L"C:\\Caf\u00E9 %TEMP% /AUTO", L"C:\\\u4E2D /NS"}};
    const UninstallCommandLine parsed = ParseUninstallCommandLine(FormatSelfRemoval(request));
    ASSERT_TRUE(parsed.selfRemoval);
    EXPECT_EQ(parsed.selfRemoval->process, 412u);
    EXPECT_EQ(parsed.selfRemoval->lock, 88u);
    EXPECT_EQ(parsed.selfRemoval->program, request.program);
    EXPECT_EQ(parsed.selfRemoval->folders, request.folders);
    // The switch text inside the paths must leave the ordinary flags unset and must not choose a
    // definition path.
    EXPECT_FALSE(parsed.automatic || parsed.upgradeRemoval);
    EXPECT_TRUE(parsed.definitionPath.empty());

    // The switch is matched whatever its case, a single number leaves lock at 0, and the unquoted
    // argument after the program becomes the only folder. If parsing refused this line, value()
    // would throw and fail the test.
    const SelfRemovalRequest plain =
        ParseUninstallCommandLine(L"/removeafterexit:12 C:\\A\\u.exe C:\\A").selfRemoval.value();
    EXPECT_EQ(plain.process, 12u);
    EXPECT_EQ(plain.lock, 0u);
    EXPECT_EQ(plain.program, L"C:\\A\\u.exe");
    EXPECT_EQ(plain.folders, std::vector<std::wstring>{L"C:\\A"});
    // Each of these must give no selfRemoval: a switch with no number, a process of 0, a
    // non-numeric process before the comma, numbers with no program after them, and an empty
    // quoted program.
    for (const wchar_t* malformed :
         {L"/REMOVEAFTEREXIT:", L"/REMOVEAFTEREXIT:0 \"C:\\A\\u.exe\"",
          L"/REMOVEAFTEREXIT:x,1 \"C:\\A\\u.exe\"", L"/REMOVEAFTEREXIT:12,4", L"/REMOVEAFTEREXIT:12 \"\""})
        EXPECT_FALSE(ParseUninstallCommandLine(malformed).selfRemoval) << malformed;
}

// Builds a complete definition file. It has a header of shared texts with the uninstaller's name
// and full path, then the PROGRAMINFO, MISCELLANEOUS, UNINSTALLFILES and REGISTRY sections, and
// finally the end line that the refusal test removes.
std::vector<std::wstring> SampleFile() {
    return {
        expected::kUninstallFileStars,
        expected::kUninstallFileTitle,
        L"*For My App 1.0                                                *",
        expected::kUninstallFileStars,
        L"",
        expected::UninstallerFileNameLine(L"Uninstall-MyApp.exe"),
        expected::UninstallerFullPathLine(L"C:\\App\\Uninstall-MyApp.exe"),
        L"",
        L"<PROGRAMINFO>",
        L"NAME:My App",
        L"VERSION:1.0",
        L"REMPROGFOLDER:1",
        L"64BITMODE:0",
        L"</PROGRAMINFO>",
        L"",
        L"<MISCELLANEOUS>",
        L"LANGUAGE:400",
        L"OVFOLDERNUM:2",
        L"MODIFYRIGHTS:S-1-5-32-545<TYPE>REMOVE<RIGHT>SeServiceLogonRight",
        L"",
        L"TASKSCHEDULERITEM:UNINSTALLDELETE",
        L"",
        L"TASKNAME:Nightly",
        L"/TASKSCHEDULERITEM",
        L"</MISCELLANEOUS>",
        L"",
        L"<UNINSTALLFILES>",
        L"C:\\App\\b.txt",
        L"C:\\App\\x.dll<32BIT><YESREG>",
        L"C:\\App\\Uninstall-MyApp.exe",
        expected::kCreatedFoldersFlag,
        L"C:\\App\\sub",
        L"C:\\App",
        L"</UNINSTALLFILES>",
        L"",
        L"<REGISTRY>",
        L"DELETEKEY:[32BIT]HKEY_LOCAL_MACHINE\\Software\\MyApp",
        L"</REGISTRY>",
        L"",
        expected::UninstallFileEnd(L"My App 1.0"),
    };
}

TEST(UninstallDefinitionFile, SectionsAndKeys) {
    const auto definition = ParseUninstallDefinition(SampleFile());
    ASSERT_TRUE(definition.has_value());
    EXPECT_EQ(definition->uninstallerPath, L"C:\\App\\Uninstall-MyApp.exe");
    // Value lookup ignores the case of the key, so "name" finds NAME:My App.
    EXPECT_EQ(definition->Value(L"name"), L"My App");
    EXPECT_EQ(definition->Value(L"LANGUAGE"), L"400");
    // Flag reads 1 as true and 0 as false.
    EXPECT_TRUE(definition->Flag(L"REMPROGFOLDER"));
    EXPECT_FALSE(definition->Flag(L"64BITMODE"));
    EXPECT_EQ(definition->Values(L"MODIFYRIGHTS").size(), 1u);
    // The TASKSCHEDULERITEM block yields one task, whose kind is the text after the colon of its
    // opening line.
    ASSERT_EQ(definition->tasks.size(), 1u);
    EXPECT_EQ(definition->tasks[0].kind, L"UNINSTALLDELETE");
    // Files keep tags such as <32BIT><YESREG> verbatim and stop at the created-folders flag line.
    // The lines after that flag go to createdFolders in file order.
    EXPECT_EQ(definition->files,
              (std::vector<std::wstring>{L"C:\\App\\b.txt", L"C:\\App\\x.dll<32BIT><YESREG>",
                                         L"C:\\App\\Uninstall-MyApp.exe"}));
    EXPECT_EQ(definition->createdFolders, (std::vector<std::wstring>{L"C:\\App\\sub", L"C:\\App"}));
    EXPECT_EQ(definition->registry.size(), 1u);
}

TEST(UninstallDefinitionFile, ACutShortFileIsRefused) {
    std::vector<std::wstring> lines = SampleFile();
    // Dropping only the last line, the end line, is enough for the whole file to be refused.
    lines.pop_back();
    EXPECT_FALSE(ParseUninstallDefinition(lines).has_value());
    EXPECT_FALSE(ParseUninstallDefinition({}).has_value());
}

} // namespace
} // namespace zev::uninstall
