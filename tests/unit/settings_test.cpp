/*
 * Tests how an installer definition's setting lines are read. It checks the helpers that find a
 * key's value and turn it into a number, a 16-bit integer or a flag. It also reads whole
 * definitions through the SettingsRun fixture, section by section. Each definition test builds its
 * lines, calls Read and checks Problem(), then inspects run.settings for parsed values and run.run
 * for run state such as install type, GUI style and animation. CompleteDefinition adds the given
 * section lines to a definition that the tests otherwise expect to read without a problem.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "definition/setting_value.h"
#include "definition_fixture.h"
#include "log/log_text.h"
#include "shared/expected_texts.h"

namespace zev {
namespace {

using Lines = std::vector<std::wstring>;
using test::CompleteDefinition;
using test::SettingsRun;

// The key is found in any case, and the line's outer blanks are dropped: "  name:My App  " gives
// "My App". A blank right after the key stays in the value. With atStart set, the key must open
// the line, so PROGRAMNAME: yields nothing for NAME:. Without it, the first occurrence anywhere is
// used and the rest of the line is kept, second key included. A line without the key gives
// nullopt.
TEST(SettingValues, KeysMatchAnywhereAndValuesKeepTheirCase) {
    const struct {
        const wchar_t* line;
        const wchar_t* key;
        bool atStart;
        std::optional<std::wstring> value;
    } cases[] = {
        {L"NAME:My App", L"NAME:", true, L"My App"},
        {L"  name:My App  ", L"NAME:", true, L"My App"},
        {L"NAME: spaced", L"NAME:", true, L" spaced"}, // not trimmed after the key
        {L"PROGRAMNAME:Other", L"NAME:", true, std::nullopt},
        {L"PROGRAMNAME:Other", L"NAME:", false, L"Other"},
        {L"x HD:50M HD:1G", L"HD:", false, L"50M HD:1G"}, // from the first occurrence
        {L"HD 50M", L"HD:", false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingText(c.line, c.key, c.atStart), c.value) << c.line;
}

// SettingNumber skips leading blanks, accepts a sign and decimals, ignores trailing text ("
// 42abc" is 42) and gives 0 for empty or non-numeric text. SettingInteger rounds halves to the
// even neighbour, so 32767.5 becomes 32768. That result and 40000 fall outside the 16-bit range
// and give nullopt. SettingFlag is true for any nonzero number.
TEST(SettingValues, NumbersIntegersAndFlags) {
    const struct {
        const wchar_t* value;
        double number;
        // nullopt is expected when the rounded value does not fit an int16.
        std::optional<std::int16_t> integer;
        bool flag;
    } cases[] = {
        {L"1", 1, 1, true},
        {L"-1", -1, -1, true},
        {L"2", 2, 2, true},
        {L"0", 0, 0, false},
        {L"", 0, 0, false},
        {L"yes", 0, 0, false},
        {L"  42abc", 42, 42, true},
        {L"+7", 7, 7, true},
        {L"2.5", 2.5, 2, true}, // halves go to the even neighbour
        {L"3.5", 3.5, 4, true},
        {L"-2.5", -2.5, -2, true},
        {L"0.4", 0.4, 0, true}, // a flag looks at the number, not the integer
        {L"32767", 32767, 32767, true},
        {L"32767.5", 32767.5, std::nullopt, true},
        {L"-32768", -32768, -32768, true},
        {L"40000", 40000, std::nullopt, true},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(SettingNumber(c.value), c.number) << c.value;
        EXPECT_EQ(SettingInteger(c.value), c.integer) << c.value;
        EXPECT_EQ(SettingFlag(c.value), c.flag) << c.value;
    }
}

// NAME and VERSION count only when the key opens the line, so PROGRAMNAME and WELCOMEVERSION are
// ignored. A later NAME replaces an earlier one. For "VERSION: 2.0 ", the line's trailing blank
// goes but the blank after the colon stays, giving " 2.0". A value of blanks only ends up empty.
TEST(ProgramInfo, NameAndVersionMustStartTheLine) {
    const struct {
        Lines lines;
        const wchar_t* name;
        const wchar_t* version;
    } cases[] = {
        {{L"name:Lower Case", L"VERSION:1.0"}, L"Lower Case", L" 1.0"},
        {{L"NAME:Real", L"PROGRAMNAME:Other", L"WELCOMEVERSION:9"}, L"Real", L""},
        {{L"NAME:First", L"NAME:Second", L"VERSION:   "}, L"Second", L""},
        {{L"NAME:Real", L"VERSION: 2.0 "}, L"Real", L" 2.0"},
    };
    for (const auto& c : cases) {
        // Each case is wrapped in PROGRAMINFO and followed by a one-file INSTALL section so the
        // definition reads without a problem.
        Lines lines = {L"<PROGRAMINFO>"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        lines.insert(lines.end(),
                     {L"</PROGRAMINFO>", L"<INSTALL>", L"\\a.exe <TO> <PROGRAMFOLDER>", L"</INSTALL>"});
        SettingsRun run;
        run.Read(lines);
        ASSERT_EQ(run.Problem(), L"");
        EXPECT_EQ(run.settings.NAME, c.name);
        EXPECT_EQ(run.settings.VERSION, c.version);
    }
}

// With the /UO command line, TYPE:appwithupgrade ends as UpgradeOnly for both the install and the
// package type. INITIALFOLDER loses its leading backslash and INITIALBASEPATH its trailing one. A
// folder mode of 7 is stored as 1. UPGRADETHIS is split at <RUN>: the target is trimmed, and the
// program loses a single leading backslash while a "\\\\server" path keeps both.
TEST(ProgramInfo, KindsAndFolders) {
    SettingsRun run;
    run.run.CommandLine = L"/UO";
    run.Read({L"<PROGRAMINFO>", L"NAME:App", L"TYPE:appwithupgrade", L"INITIALFOLDER:\\Sub\\Dir",
              L"INITIALBASEPATH:D:\\Base\\", L"UPGRADEFOLDERMODE:7", L"UPGRADETHIS:App 1.0 <RUN> \\fix.exe",
              L"UPGRADETHIS:App 0.9<RUN>\\\\server\\fix.exe", L"INSTALLAS64BIT:1", L"</PROGRAMINFO>",
              L"<INSTALL>", L"\\a.exe <TO> <PROGRAMFOLDER>", L"</INSTALL>"});
    ASSERT_EQ(run.Problem(), L"");
    EXPECT_EQ(run.run.InstallType, L"UpgradeOnly");
    EXPECT_EQ(run.run.PackageType, L"UpgradeOnly");
    EXPECT_EQ(run.settings.INITIALFOLDER, L"Sub\\Dir");
    EXPECT_EQ(run.settings.INITIALBASEPATH, L"D:\\Base");
    EXPECT_EQ(run.settings.UPGRADEFOLDERMODE, 1);
    ASSERT_EQ(run.settings.UpgradeTargets.size(), 2u);
    EXPECT_EQ(run.settings.UpgradeTargets[0].target, L"App 1.0");
    EXPECT_EQ(run.settings.UpgradeTargets[0].program, L"fix.exe");
    EXPECT_EQ(run.settings.UpgradeTargets[1].program, L"\\\\server\\fix.exe");
    EXPECT_TRUE(run.settings.PROCESSREGISTRYAS64BIT);
}

// PATCHTHIS and UPGRADETHIS lines fill one list in file order. A PATCHTHIS target is trimmed and
// has an empty program.
TEST(ProgramInfo, PatchAndUpgradeTargetsKeepTheirOrder) {
    SettingsRun run;
    run.Read({L"<PROGRAMINFO>", L"NAME:Fix", L"TYPE:PATCH", L"PATCHTHIS: App 2.0 ",
              L"UPGRADETHIS:App 1.0<RUN>up.exe", L"PATCHTHIS:App 1.5", L"</PROGRAMINFO>", L"<INSTALL>",
              L"\\a.exe <TO> <PROGRAMFOLDER>", L"</INSTALL>"});
    ASSERT_EQ(run.Problem(), L"");
    ASSERT_EQ(run.settings.UpgradeTargets.size(), 3u);
    EXPECT_EQ(run.settings.UpgradeTargets[0].target, L"App 2.0");
    EXPECT_EQ(run.settings.UpgradeTargets[0].program, L"");
    EXPECT_EQ(run.settings.UpgradeTargets[1].target, L"App 1.0");
    EXPECT_EQ(run.settings.UpgradeTargets[1].program, L"up.exe");
    EXPECT_EQ(run.settings.UpgradeTargets[2].target, L"App 1.5");
}

// The TYPE value is matched in any case but as written. " PATCH" with a blank, or an unknown word,
// falls back to Application.
TEST(ProgramInfo, TypeValuesAreNotTrimmed) {
    const struct {
        const wchar_t* line;
        const wchar_t* commandLine;
        const wchar_t* type;
    } cases[] = {
        {L"TYPE:PATCH", L"", L"Patch"},
        {L"TYPE:appwithupgrade", L"", L"ApplicationWithUpgradeSupport"},
        {L"TYPE:upgradeonly", L"", L"UpgradeOnly"},
        {L"TYPE: PATCH", L"", L"Application"},
        {L"TYPE:something", L"", L"Application"},
    };
    for (const auto& c : cases) {
        SettingsRun run;
        run.run.CommandLine = c.commandLine;
        run.Read({L"<PROGRAMINFO>", L"NAME:App", c.line, L"</PROGRAMINFO>", L"<INSTALL>",
                  L"\\a.exe <TO> <PROGRAMFOLDER>", L"</INSTALL>"});
        ASSERT_EQ(run.Problem(), L"");
        EXPECT_EQ(run.run.InstallType, c.type) << c.line;
    }
}

// Without GUITYPE, or with AUTO, the style is WIZARD3 and the look follows the OS version: 6.1 and
// 6.2 give 4, 6.0 gives 6, 5.1 gives 0. WIZARD4 and WIZARD5 keep the WIZARD3 style but set the
// look, and the logged text names them.
TEST(Gui, WindowStyles) {
    // The log names the look the definition asked for, else the style in effect.
    const struct {
        const wchar_t* line; // empty: no GUITYPE line
        int osMajor;
        int osMinor;
        const wchar_t* style;
        int look;
        const wchar_t* logged;
    } cases[] = {
        {L"GUITYPE:wizard5", 6, 1, L"WIZARD3", 5, L"WIZARD5"},
        {L"GUITYPE:WIZARD4", 6, 1, L"WIZARD3", 4, L"WIZARD4"},
        {L"GUITYPE:wizard", 6, 1, L"WIZARD1", 0, L"WIZARD1"},
        {L"GUITYPE:WIZARD2", 6, 1, L"WIZARD2", 0, L"WIZARD2"},
        {L"GUITYPE:classic", 6, 1, L"CLASSIC", 0, L"CLASSIC"},
        {L"", 6, 1, L"WIZARD3", 4, L"WIZARD3"},
        {L"", 6, 0, L"WIZARD3", 6, L"WIZARD3"},
        {L"GUITYPE:AUTO", 6, 2, L"WIZARD3", 4, L"WIZARD3"},
        {L"", 5, 1, L"WIZARD3", 0, L"WIZARD3"},
    };
    for (const auto& c : cases) {
        // The fixture is built for the given OS major and minor version.
        SettingsRun run(c.osMajor, c.osMinor);
        Lines gui = {L"<GUI>"};
        // An empty case string adds no GUITYPE line; only its first character is tested.
        if (*c.line)
            gui.push_back(c.line);
        gui.push_back(L"</GUI>");
        run.Read(CompleteDefinition(gui));
        ASSERT_EQ(run.Problem(), L"") << c.line;
        EXPECT_EQ(run.run.GuiStyle, c.style) << c.line;
        EXPECT_EQ(run.settings.WizardLook, c.look) << c.line;
        EXPECT_EQ(GuiTypeText(run.settings.GUITYPE, run.run.GuiStyle), c.logged) << c.line;
    }
}

// Animation stays on only for the text "1". "SHOWANIMATION: 1" switches it off, although
// SettingNumber would skip that blank.
TEST(Gui, AnimationOnlyForTheValueOne) {
    // The value is taken as written after the key: a blank after the colon is part of it.
    const struct {
        const wchar_t* line;
        bool animationOff;
    } cases[] = {
        {L"SHOWANIMATION:1", false},  {L"  showanimation:1  ", false}, {L"SHOWANIMATION: 1", true},
        {L"SHOWANIMATION:yes", true}, {L"SHOWANIMATION:0", true},
    };
    for (const auto& c : cases) {
        SettingsRun run;
        run.Read(CompleteDefinition({L"<GUI>", L"GUITYPE:WIZARD1", c.line, L"</GUI>"}));
        ASSERT_EQ(run.Problem(), L"") << c.line;
        EXPECT_EQ(run.run.AnimationOff, c.animationOff) << c.line;
    }
}

// The left image path is joined to SourceFolder and upper-cased. German sets the language to 4 and
// the unknown klingon leaves it there. The scale 2.5 becomes 2, the half-to-even result
// SettingInteger also gives.
TEST(Gui, OtherSettings) {
    SettingsRun run;
    run.run.AnimationUnavailable = false;
    run.run.SourceFolder = L"C:\\Pkg\\";
    run.Read(CompleteDefinition({L"<GUI>", L"WIZARDLEFTIMAGE:left.png", L"DESKTOPCHECKVISIBLE:0",
                                 L"STARTMENUCHECKVISIBLE:1", L"USELANGUAGE:German", L"USELANGUAGE:klingon",
                                 L"SHOWANIMATION:yes", L"HIRESOLUTIONSCALE:2.5", L"</GUI>"}));
    ASSERT_EQ(run.Problem(), L"");
    EXPECT_EQ(run.settings.WIZARDLEFTIMAGE, L"C:\\Pkg\\LEFT.PNG");
    EXPECT_FALSE(run.settings.DESKTOPCHECKVISIBLE);
    EXPECT_TRUE(run.settings.STARTMENUCHECKVISIBLE);
    EXPECT_EQ(run.settings.USELANGUAGE, 4); // an unknown language leaves the value
    EXPECT_TRUE(run.run.AnimationOff);
    EXPECT_EQ(run.settings.HIRESOLUTIONSCALE, 2);
}

// Placeholder publisher names in any case read as empty, as does a placeholder URL whose host
// differs only in case. A real name or URL is kept.
TEST(PublisherInfo, PlaceholdersCountAsEmpty) {
    const struct {
        const wchar_t* line;
        const wchar_t* publisher;
        const wchar_t* url;
    } cases[] = {
        {L"PUBLISHER:my company", L"", L""},
        {L"PUBLISHER:SomeBody", L"", L""},
        {L"PUBLISHER:My Company Ltd", L"My Company Ltd", L""},
        {L"PUBLISHERURL:http://WWW.MyCompany.com/x", L"", L""},
        {L"PUBLISHERURL:https://example.org", L"", L"https://example.org"},
    };
    for (const auto& c : cases) {
        SettingsRun run;
        run.Read(CompleteDefinition({L"<PUBLISHERINFO>", c.line, L"</PUBLISHERINFO>"}));
        ASSERT_EQ(run.Problem(), L"");
        EXPECT_EQ(run.settings.PUBLISHER, c.publisher) << c.line;
        EXPECT_EQ(run.settings.PUBLISHERURL, c.url) << c.line;
    }
}

// UNINSTALLSUPPORT:0 leaves UninstallerName empty, and the second pass warns about it unless the
// type is PATCH.
TEST(Settings, NoUninstallerIsAWarningExceptForPatches) {
    const struct {
        const wchar_t* type;
        bool warned;
    } cases[] = {{L"TYPE:APPLICATION", true}, {L"TYPE:PATCH", false}};
    for (const auto& c : cases) {
        SettingsRun run;
        run.Read({L"<PROGRAMINFO>", L"NAME:App", L"UNINSTALLSUPPORT:0", c.type, L"</PROGRAMINFO>",
                  L"<INSTALL>", L"\\a.exe <TO> <PROGRAMFOLDER>", L"</INSTALL>"});
        ASSERT_EQ(run.Problem(), L"");
        EXPECT_EQ(run.second.noUninstallerWarning, c.warned);
        EXPECT_EQ(run.settings.UninstallerName, L"");
    }
    SettingsRun withUninstaller;
    // The uninstaller name is built from the program name with blanks, ':' and '|' removed: "My
    // App: 2|x" gives "Uninstall-MyApp2x.exe".
    withUninstaller.Read(CompleteDefinition({}, L"My App: 2|x"));
    EXPECT_EQ(withUninstaller.settings.UninstallerName, L"Uninstall-MyApp2x.exe");
}

// Every refusal of the settings passes, with its exact message and how it is shown.
TEST(Settings, Refusals) {
    using Shown = DefinitionProblem::Shown;
    // more holds the section lines added to the complete definition; shown and title give how the
    // refusal is presented, either a Box or a Notice, with "Error" or an empty title.
    const struct {
        Lines more;
        std::wstring message;
        Shown shown;
        const wchar_t* title;
    } cases[] = {
        {{L"<PREREQUISITES>", L"HD:50", L"</PREREQUISITES>"}, expected::kDiskSpaceUnit, Shown::Box, L"Error"},
        {{L"<PREREQUISITES>", L"RAM:512", L"</PREREQUISITES>"}, expected::kMemoryUnit, Shown::Box, L"Error"},
        {{L"<PREREQUISITES>", L"CPU:2000", L"</PREREQUISITES>"},
         expected::kProcessorUnit,
         Shown::Box,
         L"Error"},
        {{L"<PREREQUISITES>", L"VIDEORES:1024*768", L"</PREREQUISITES>"},
         expected::kScreenFormat,
         Shown::Box,
         L"Error"},
        {{L"<PREREQUISITES>", L"DOTNETVERSION:2.0", L"</PREREQUISITES>"},
         expected::NoLongerSupported(L"DOTNETVERSION"),
         Shown::Box,
         L"Error"},
        {{L"<PREREQUISITES>", L"IEVERSION:6", L"</PREREQUISITES>"},
         expected::NoLongerSupported(L"IEVERSION"),
         Shown::Box,
         L"Error"},
        {{L"<PREREQUISITES>", L"FLASHOCXVERSION:9", L"</PREREQUISITES>"},
         expected::NoLongerSupported(L"FLASHOCXVERSION"),
         Shown::Box,
         L"Error"},
        {{L"<PREREQUISITES>", L"ADMINBYNONADMINBACKUP:1", L"</PREREQUISITES>"},
         expected::kAdminByNonAdminBackup,
         Shown::Box,
         L"Error"},
        {{L"<PREREQUISITES>", L"CUSTOMPREREQUISITE:Check", L"line", L"</PREREQUISITES>"},
         expected::kMissingCustomPrerequisiteEnd,
         Shown::Box,
         L"Error"},
        {{L"<PREREQUISITES>", L"CPUCOUNT:99999", L"</PREREQUISITES>"},
         expected::kMissingValues,
         Shown::Notice,
         L""},
        {{L"<GUI>", L"GUITYPE:WIZARD9", L"</GUI>"}, expected::InvalidGuiType(L"WIZARD9"), Shown::Notice, L""},
        {{L"<MISCELLANEOUS>", L"MODIFYRIGHTS:Users <TYPE>change <RIGHT>SeServiceLogonRight",
          L"</MISCELLANEOUS>"},
         expected::kInvalidRight,
         Shown::Box,
         L""},
        {{L"<MISCELLANEOUS>", L"MODIFYRIGHTS:Users <RIGHT>SeServiceLogonRight <TYPE>ADD",
          L"</MISCELLANEOUS>"},
         expected::kMissingRight,
         Shown::Box,
         L""},
        {{L"<MISCELLANEOUS>", L"MODIFYRIGHTS:Users ADD <RIGHT>SeServiceLogonRight", L"</MISCELLANEOUS>"},
         expected::kMissingRightsType,
         Shown::Box,
         L""},
        {{L"<MISCELLANEOUS>", L"TASKSCHEDULERITEM:Task", L"APPLIESTO:ALL", L"</MISCELLANEOUS>"},
         expected::kMissingTaskEnd,
         Shown::Box,
         L"Error"},
        {{L"<MISCELLANEOUS>", L"ACLITEM:Acl", L"ACLMODE:1", L"</MISCELLANEOUS>"},
         expected::kMissingAclEnd,
         Shown::Box,
         L"Error"},
        {{L"<MISCELLANEOUS>", L"AUTOKEEPEXTRAFILES:some", L"</MISCELLANEOUS>"},
         expected::kMissingValues,
         Shown::Notice,
         L""},
        {{L"<UNINSTALLFILES>", L"<PROGRAMFOLDER>\\data<RECURSIVE>", L"</UNINSTALLFILES>"},
         expected::kRecursiveUninstallFiles,
         Shown::Notice,
         L""},
        {{L"<UNINSTALLFILES>", L"<PROGRAMFOLDER>\\data<Recursive", L"</UNINSTALLFILES>"},
         L"ZEVset.dat error: You cannot use <RECURSIVE> in the <UNINSTALLFILES> section.",
         Shown::Notice,
         L""},
        {{L"<UNINSTALLFILES>", L"<PROGRAMFOLDER>\\data <recursive=1>", L"</UNINSTALLFILES>"},
         L"ZEVset.dat error: You cannot use <RECURSIVE> in the <UNINSTALLFILES> section.",
         Shown::Notice,
         L""},
        {{L"<RUNPROGRAMS>", L"<PROGRAMFOLDER>\\zevupgrader.exe", L"</RUNPROGRAMS>"},
         expected::kUpgraderInRunPrograms,
         Shown::Notice,
         L""},
    };
    // The <UNINSTALLFILES> cases show <RECURSIVE> is caught in any case, unclosed, or with text
    // before the bracket closes, always with the same message.
    for (const auto& c : cases) {
        SettingsRun run;
        run.Read(CompleteDefinition(c.more));
        // A refusal may come from either pass; the first pass's problem is checked when it has
        // one. c.more[1] is the offending setting line, used to label failures.
        const auto& problem = run.first.problem ? run.first.problem : run.second.problem;
        ASSERT_TRUE(problem.has_value()) << c.more[1];
        EXPECT_EQ(problem->message, c.message);
        EXPECT_EQ(problem->shown, c.shown) << c.more[1];
        EXPECT_EQ(problem->title, c.title) << c.more[1];
    }
}

// These problems concern the definition as a whole: no NAME, an ACLITEM while UNINSTALLSUPPORT is
// 0, or a wildcard source copied into the 32-bit system folder, whether written as a path or as
// <SYSTEMFOLDER32BIT>.
TEST(Settings, DefinitionErrorsOfTheWholeDefinition) {
    const struct {
        Lines lines;
        std::wstring message;
    } cases[] = {
        {{L"<PROGRAMINFO>", L"VERSION:1", L"</PROGRAMINFO>", L"<INSTALL>", L"\\a.exe <TO> <PROGRAMFOLDER>",
          L"</INSTALL>"},
         expected::kMissingName},
        {{L"<PROGRAMINFO>", L"NAME:App", L"UNINSTALLSUPPORT:0", L"</PROGRAMINFO>", L"<INSTALL>",
          L"\\a.exe <TO> <PROGRAMFOLDER>", L"</INSTALL>", L"<MISCELLANEOUS>", L"ACLITEM:Acl", L"ACLMODE:1",
          L"/ACLITEM", L"</MISCELLANEOUS>"},
         expected::kAclNeedsUninstallSupport},
        {{L"<PROGRAMINFO>", L"NAME:App", L"</PROGRAMINFO>", L"<INSTALL>",
          L"\\*.dll <TO> C:\\Windows\\system32", L"</INSTALL>"},
         expected::kWildcardIntoSystemFolder},
        {{L"<PROGRAMINFO>", L"NAME:App", L"</PROGRAMINFO>", L"<INSTALL>", L"\\*.* <TO> <SYSTEMFOLDER32BIT>",
          L"</INSTALL>"},
         expected::kWildcardIntoSystemFolder},
    };
    for (const auto& c : cases) {
        SettingsRun run;
        run.Read(c.lines);
        EXPECT_EQ(run.Problem(), c.message);
    }
}

} // namespace
} // namespace zev
