/*
 * Unit tests for how settings are read from the MISCELLANEOUS, PREREQUISITES, DISCLAIMER,
 * RUNPROGRAMS and UNINSTALLRUNPROGRAMS sections. Most tests wrap their lines in a section tag,
 * complete them into a full definition with CompleteDefinition, read it through a fresh
 * SettingsRun and inspect the resulting Settings. The Read helper also fails the test whenever the
 * run reports a problem. Block items (task, ACL and custom prerequisite) are checked for header,
 * content, length limits and that reading resumes after the closing line. The last test calls
 * ReadSettings directly for the first pass alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definition_fixture.h"

namespace zev {
namespace {

using Lines = std::vector<std::wstring>;
using test::CompleteDefinition;
using test::SettingsRun;

// The settings of one section, read through both passes; the test fails when a pass refuses.
const Settings& Read(SettingsRun& run, const wchar_t* section, const Lines& lines) {
    // The section name becomes the opening and closing tags around the given lines.
    const std::wstring name(section);
    Lines more = {L"<" + name + L">"};
    more.insert(more.end(), lines.begin(), lines.end());
    more.push_back(L"</" + name + L">");
    run.Read(CompleteDefinition(more));
    EXPECT_EQ(run.Problem(), L"");
    // The result refers to run's own settings, so run must outlive its use.
    return run.settings;
}

TEST(MiscItems, FileAssociations) {
    const struct {
        const wchar_t* line;
        bool taken;
        const wchar_t* extension;
        const wchar_t* program;
        const wchar_t* icon;
    } cases[] = {
        {L"FILETYPEASSOCIATE: abc <WITH> <PROGRAMFOLDER>\\app.exe ", true, L".abc",
         L"<PROGRAMFOLDER>\\app.exe", L"<PROGRAMFOLDER>\\app.exe"},
        {L"FILETYPEASSOCIATE:.txt<with>app.exe<ICON> icons.dll,2 ", true, L".txt", L"app.exe",
         L"icons.dll,2"},
        {L"FILETYPEASSOCIATE:abc app.exe", false, L"", L"", L""},
        {L"<WITH>app.exe FILETYPEASSOCIATE:abc", false, L"", L"", L""},
    };
    for (const auto& c : cases) {
        SettingsRun run;
        const Settings& s = Read(run, L"MISCELLANEOUS", {c.line});
        // ASSERT so that [0] is never read from an empty list.
        ASSERT_EQ(s.FileAssociations.size(), c.taken ? 1u : 0u) << c.line;
        if (!c.taken)
            continue;
        EXPECT_EQ(s.FileAssociations[0].extension, c.extension);
        EXPECT_EQ(s.FileAssociations[0].program, c.program);
        EXPECT_EQ(s.FileAssociations[0].icon, c.icon);
    }
}

TEST(MiscItems, RightsItems) {
    SettingsRun run;
    const Settings& s =
        Read(run, L"MISCELLANEOUS",
             {L"MODIFYRIGHTS: Users <TYPE>add<RIGHT> SeServiceLogonRight ",
              L"MODIFYRIGHTS:Guests <TYPE>ADD REMOVE<RIGHT>SeBatchLogonRight<NOUNINSTALL> keep it "});
    ASSERT_EQ(s.RightsItems.size(), 2u);
    EXPECT_EQ(s.RightsItems[0].account, L"Users");
    EXPECT_TRUE(s.RightsItems[0].add);
    EXPECT_EQ(s.RightsItems[0].right, L"SeServiceLogonRight");
    EXPECT_FALSE(s.RightsItems[0].noUninstall);
    EXPECT_EQ(s.RightsItems[1].account, L"Guests");
    EXPECT_FALSE(s.RightsItems[1].add); // "REM" is tested after "ADD" and wins
    EXPECT_EQ(s.RightsItems[1].right, L"SeBatchLogonRight");
    EXPECT_TRUE(s.RightsItems[1].noUninstall);
    EXPECT_EQ(s.RightsItems[1].noUninstallText, L"keep it");
}

TEST(MiscItems, TaskBlocks) {
    SettingsRun run;
    const Settings& s = Read(run, L"MISCELLANEOUS",
                             {L"TASKSCHEDULERITEM:Nightly", L"  NAME:Backup  ", L"APPLIESTO:NONADMIN",
                              L"NADOWHERE:1", L"/TASKSCHEDULERITEM", L"KEEPLOGFILE:1", L"TASKSCHEDULERITEM:",
                              L"APPLIESTO:admin", L"/TASKSCHEDULERITEM"});
    ASSERT_EQ(s.TaskItems.size(), 2u);
    EXPECT_EQ(s.TaskItems[0].header, L"Nightly");
    EXPECT_EQ(s.TaskItems[0].text, L"\r\nNAME:Backup\r\nAPPLIESTO:NONADMIN\r\nNADOWHERE:1");
    EXPECT_EQ(s.TaskItems[0].appliesTo, 2);
    EXPECT_EQ(s.TaskItems[0].modeForAdminByNonAdmin, 1);
    EXPECT_EQ(s.TaskItems[1].appliesTo, 1);
    EXPECT_TRUE(s.KEEPLOGFILE); // reading goes on after the closing line
}

TEST(MiscItems, TaskAppliesToValues) {
    const struct {
        const wchar_t* value;
        int mode;
    } cases[] = {{L"ALL", 0},   {L"0", 0}, {L"NON-ADMIN", 2}, {L"2", 2},
                 {L"ADMIN", 1}, {L"1", 1}, {L"all 1", 1}};
    for (const auto& c : cases) {
        SettingsRun run;
        const Settings& s =
            Read(run, L"MISCELLANEOUS",
                 {L"TASKSCHEDULERITEM:T", std::wstring(L"APPLIESTO:") + c.value, L"/TASKSCHEDULERITEM"});
        ASSERT_EQ(s.TaskItems.size(), 1u);
        EXPECT_EQ(s.TaskItems[0].appliesTo, c.mode) << c.value;
    }
}

TEST(MiscItems, BlockLengthLimits) {
    const struct {
        const wchar_t* opening;
        const wchar_t* closing;
        int contentLines;
        bool accepted;
    } cases[] = {
        {L"TASKSCHEDULERITEM:T", L"/TASKSCHEDULERITEM", 79, true},
        {L"TASKSCHEDULERITEM:T", L"/TASKSCHEDULERITEM", 80, false},
        {L"ACLITEM:A", L"/ACLITEM", 14, true},
        {L"ACLITEM:A", L"/ACLITEM", 15, false},
    };
    for (const auto& c : cases) {
        Lines block = {c.opening};
        for (int i = 0; i < c.contentLines; ++i)
            block.push_back(L"line " + std::to_wstring(i));
        block.push_back(c.closing);
        Lines more = {L"<MISCELLANEOUS>"};
        more.insert(more.end(), block.begin(), block.end());
        more.push_back(L"</MISCELLANEOUS>");
        SettingsRun run;
        run.Read(CompleteDefinition(more));
        EXPECT_EQ(run.Problem().empty(), c.accepted) << c.opening << " " << c.contentLines;
    }
}

TEST(MiscItems, AclBlocks) {
    SettingsRun run;
    const Settings& s =
        Read(run, L"MISCELLANEOUS",
             {L"ACLITEM:Data", L"ACLWHEN:INSTALL", L"ACLAPPLIESTO:ALL", L"ACLMODE:GRANT",
              L"ACLPERMISSION:FULL", L"ACLOBJECT:<PROGRAMFOLDER>\\Data\\", L"ACLCUSTOMLINE:x", L"/ACLITEM"});
    ASSERT_EQ(s.AclItems.size(), 1u);
    const AclItem& item = s.AclItems[0];
    EXPECT_EQ(item.header, L"Data");
    EXPECT_EQ(item.when, L"INSTALL");
    EXPECT_EQ(item.appliesTo, L"ALL");
    EXPECT_EQ(item.mode, L"GRANT");
    EXPECT_EQ(item.permission, L"FULL");
    EXPECT_EQ(item.object, L"<PROGRAMFOLDER>\\Data");
    EXPECT_EQ(item.customLine, L"x");
}

TEST(MiscSettings, OpenProgramAndReadme) {
    SettingsRun run;
    const Settings& s =
        Read(run, L"MISCELLANEOUS",
             {L"OPENPROGRAM: <PROGRAMFOLDER>\\app.exe <unchecked>", L"OPENREADME:readme.txt"});
    EXPECT_EQ(s.OPENPROGRAM, L"<PROGRAMFOLDER>\\app.exe");
    EXPECT_FALSE(s.OpenProgramChecked);
    EXPECT_EQ(s.OPENREADME, L"readme.txt");
    EXPECT_TRUE(s.OpenReadmeChecked);
}

TEST(MiscSettings, AddressOpenedAtRandom) {
    const struct {
        const wchar_t* line;
        int drawn; // what the generator gives
        int range; // the range it was asked for; 0 when it was not asked
        const wchar_t* address;
    } cases[] = {
        {L"OPENURLINSTALL:http://x.example", 2, 0, L"http://x.example"},
        {L"OPENURLINSTALL:http://x.example<RANDOM>0", 2, 0, L"http://x.example"},
        {L"OPENURLINSTALL:http://x.example<RANDOM>1", 1, 1, L"http://x.example"},
        {L"OPENURLINSTALL:http://x.example<RANDOM>5", 1, 5, L"http://x.example"},
        {L"OPENURLINSTALL:http://x.example<random>5", 3, 5, L""},
    };
    for (const auto& c : cases) {
        SettingsRun run;
        int asked = 0;
        // Records the range requested and returns the case's draw.
        run.context.drawRandom = [&](int n) {
            asked = n;
            return c.drawn;
        };
        const Settings& s = Read(run, L"MISCELLANEOUS", {c.line});
        EXPECT_EQ(s.OPENURLINSTALL, c.address) << c.line;
        EXPECT_EQ(asked, c.range) << c.line;
    }
}

TEST(MiscSettings, AlwaysRegisterOnlyTakesZeroOrOne) {
    const struct {
        Lines lines;
        bool value;
    } cases[] = {
        {{}, true},
        {{L"ALWAYSREGISTER:0"}, false},
        {{L"ALWAYSREGISTER:0", L"ALWAYSREGISTER:5"}, false},
        {{L"ALWAYSREGISTER:5"}, true},
        {{L"ALWAYSREGISTER:0", L"ALWAYSREGISTER:1"}, true},
    };
    for (const auto& c : cases) {
        SettingsRun run;
        EXPECT_EQ(Read(run, L"MISCELLANEOUS", c.lines).ALWAYSREGISTER, c.value);
    }
}

TEST(Prerequisites, RequirementValues) {
    const struct {
        const wchar_t* line;
        const wchar_t* hd;
        std::int16_t width;
        std::int16_t height;
    } cases[] = {
        {L"HD:50mb", L"50MB", 0, 0},
        {L"HD:2g", L"2G", 0, 0},
        {L"VIDEORES:1024 x 768", L"", 1024, 768},
        {L"VIDEORES:800X600", L"", 800, 600},
    };
    for (const auto& c : cases) {
        SettingsRun run;
        const Settings& s = Read(run, L"PREREQUISITES", {c.line});
        EXPECT_EQ(s.HD, c.hd) << c.line;
        EXPECT_EQ(s.VideoWidth, c.width) << c.line;
        EXPECT_EQ(s.VideoHeight, c.height) << c.line;
    }
}

TEST(Prerequisites, AdminByNonAdminBackupValues) {
    for (const int value : {0, 2, 3}) {
        SettingsRun run;
        EXPECT_EQ(Read(run, L"PREREQUISITES", {L"ADMINBYNONADMINBACKUP:" + std::to_wstring(value)})
                      .ADMINBYNONADMINBACKUP,
                  value);
    }
    // A fresh run is used, and first.problem is checked directly, because the helper would fail
    // the test on the refusal of 1.
    SettingsRun refused;
    refused.Read(CompleteDefinition({L"<PREREQUISITES>", L"ADMINBYNONADMINBACKUP:1", L"</PREREQUISITES>"}));
    EXPECT_TRUE(refused.first.problem.has_value());
}

TEST(Prerequisites, CustomPrerequisiteBlocks) {
    SettingsRun run;
    const Settings& s = Read(
        run, L"PREREQUISITES",
        {L"CUSTOMPREREQUISITE:Runtime", L"  line one", L"line two", L"/CUSTOMPREREQUISITE", L"CPUCOUNT:2"});
    ASSERT_EQ(s.CustomPrerequisites.size(), 1u);
    EXPECT_EQ(s.CustomPrerequisites[0].name, L"Runtime");
    EXPECT_EQ(s.CustomPrerequisites[0].lines, (Lines{L"  line one", L"line two"}));
    EXPECT_EQ(s.CPUCOUNT, 2);
}

TEST(Lists, Disclaimer) {
    SettingsRun run;
    const Settings& s = Read(run, L"DISCLAIMER",
                             {L"  First line  ", L"default<USE>licence.txt", L"German <USE> lizenz.txt",
                              L"Klingon<USE>x.txt", L"", L"Last"});
    EXPECT_EQ(s.DisclaimerText, L"First line\r\n\r\nLast\r\n");
    EXPECT_EQ(s.DisclaimerFiles[0], L"licence.txt");
    EXPECT_EQ(s.DisclaimerFiles[4], L"lizenz.txt");
    // DISCLAIMERTYPE stays -1 unless set, even with no disclaimer section at all.
    EXPECT_EQ(s.DISCLAIMERTYPE, -1);

    SettingsRun typed;
    EXPECT_EQ(Read(typed, L"DISCLAIMER", {L"DISCLAIMERTYPE:2"}).DISCLAIMERTYPE, 2);
    SettingsRun without;
    without.Read(CompleteDefinition());
    EXPECT_EQ(without.settings.DISCLAIMERTYPE, -1);
}

TEST(Lists, ProgramsToRun) {
    SettingsRun run;
    const Settings& s =
        Read(run, L"RUNPROGRAMS",
             {L"\\setup\\tool.exe /x", L"   ", L"\\\\server\\share\\run.exe", L"notepad.exe <nowait> "});
    ASSERT_EQ(s.RunProgramEntries.size(), 3u);
    EXPECT_EQ(s.RunProgramEntries[0].command, L"setup\\tool.exe /x");
    EXPECT_TRUE(s.RunProgramEntries[0].wait);
    EXPECT_EQ(s.RunProgramEntries[1].command, L"\\\\server\\share\\run.exe");
    EXPECT_EQ(s.RunProgramEntries[2].command, L"notepad.exe");
    EXPECT_FALSE(s.RunProgramEntries[2].wait);

    SettingsRun uninstall;
    // Uninstall programs are trimmed, and empty lines are dropped.
    EXPECT_EQ(Read(uninstall, L"UNINSTALLRUNPROGRAMS", {L"  a.exe ", L"", L"b.exe"}).UninstallRunPrograms,
              (Lines{L"a.exe", L"b.exe"}));
}

TEST(Lists, FirstPassReadsOnlyAudioOfMiscellaneous) {
    SettingsRun run;
    // The first pass takes AUDIOPLAY only. KEEPLOGFILE stays unset, and the malformed MODIFYRIGHTS
    // line raises no problem because it is not read.
    const SetupDefinition definition = test::MakeDefinition(CompleteDefinition(
        {L"<MISCELLANEOUS>", L"AUDIOPLAY:1", L"KEEPLOGFILE:1", L"MODIFYRIGHTS:broken", L"</MISCELLANEOUS>"}));
    const SettingsReadResult first =
        ReadSettings(definition, SettingsPass::First, run.context, run.settings, run.run);
    EXPECT_FALSE(first.problem.has_value());
    EXPECT_TRUE(run.settings.AUDIOPLAY);
    EXPECT_FALSE(run.settings.KEEPLOGFILE);
}

} // namespace
} // namespace zev
