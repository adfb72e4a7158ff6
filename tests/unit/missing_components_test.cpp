// Missing components: the decision per failed prerequisite, the bitness rules, the window's mode, the
// downloader's arguments and the start-up pass with its dependencies.
#include <gtest/gtest.h>

#include "checks/missing_component_rules.h"
#include "checks/missing_components_pass.h"

namespace zev {
namespace {

// Base address of the service; pages and lists named by the service token are built as this plus a
// file name.
constexpr wchar_t kService[] = L"https://svc.test/";

// An administrator on major version 6 with the chosen bitness; tests change single fields of this.
RequirementFacts Facts(bool is64 = false) {
    RequirementFacts facts;
    facts.is64BitWindows = is64;
    facts.isAdmin = true;
    facts.osMajor = 6;
    facts.serviceAddress = kService;
    facts.systemFolder = L"C:\\windows\\system32";
    return facts;
}

// A failed prerequisite offering both a downloader entry (its name plus '-dl', in a list file) and
// a web page; the action is 3 unless given.
Prerequisite Downloadable(const std::wstring& name, int action = 3) {
    Prerequisite p;
    p.Name = name;
    p.Action = static_cast<std::int16_t>(action);
    p.DownloaderName = name + L"-dl";
    p.DownloaderFile = L"https://list.test/list.txt";
    p.WebPage = L"https://page.test/" + name;
    p.Failed = true;
    return p;
}

// A failed prerequisite with action 4 that runs an included installer instead of downloading; now
// sets RunFileNow.
Prerequisite Included(const std::wstring& name, const std::wstring& runFile, bool now = false) {
    Prerequisite p;
    p.Name = name;
    p.Action = 4;
    p.RunFile = runFile;
    p.RunFileNow = now;
    p.Failed = true;
    return p;
}

TEST(PrepareRequirement, MembersFollowTheActionAndTheComputer) {
    struct Case {
        const char* what;
        Prerequisite p;
        RequirementFacts facts;
        RequirementStop stop;
        int download;
        std::wstring iuName;
    };
    // Each variant changes one input of the Downloadable base so one case isolates one rule.
    Prerequisite with64 = Downloadable(L"Rt");
    with64.DownloaderName64 = L"Rt64";
    Prerequisite page64Only = Downloadable(L"Rt");
    page64Only.WebPage64 = L"https://page.test/64";
    Prerequisite noList = Downloadable(L"Rt");
    noList.DownloaderFile.clear();
    Prerequisite noListNoPage = noList;
    noListNoPage.WebPage.clear();
    Prerequisite includedNoPage = Included(L"Inc", L"a.exe");
    RequirementFacts xpUser = Facts();
    xpUser.osMajor = 5;
    xpUser.isAdmin = false;
    xpUser.allowNonAdmin = true;
    // In these cases the downloader keeps level 3 and falls to 2 when it cannot serve: no list
    // file, or a 64-bit page but no 64-bit downloader name on 64-bit Windows. The major-version-5
    // standard user with action 1 also gets 2. With neither list nor page the stop is Missing, and
    // an included installer gets level 4 with no downloader name.
    const Case cases[] = {
        {"the downloader name on 32-bit Windows", with64, Facts(false), RequirementStop::None, 3, L"Rt-dl"},
        {"the 64-bit downloader name on 64-bit Windows", with64, Facts(true), RequirementStop::None, 3,
         L"Rt64"},
        {"a 64-bit page without a 64-bit download", page64Only, Facts(true), RequirementStop::None, 2,
         L"Rt-dl"},
        {"a standard user on XP allowed to install", Downloadable(L"Rt", 1), xpUser, RequirementStop::None, 2,
         L"Rt-dl"},
        {"no list but a page", noList, Facts(), RequirementStop::None, 2, L"Rt-dl"},
        {"no list and no page", noListNoPage, Facts(), RequirementStop::Missing, 3, L"Rt-dl"},
        {"included installers need no download", includedNoPage, Facts(), RequirementStop::None, 4, L""},
    };
    // In every case RequirementProgram must take the prerequisite's Name, whatever else is chosen.
    for (const Case& c : cases) {
        Prerequisite p = c.p;
        MissingRequirement r;
        EXPECT_EQ(PrepareRequirement(p, 2, c.facts, r), c.stop) << c.what;
        EXPECT_EQ(r.RequirementDownload, c.download) << c.what;
        EXPECT_EQ(r.RequirementIUName, c.iuName) << c.what;
        EXPECT_EQ(r.RequirementProgram, p.Name) << c.what;
    }
}

TEST(PrepareRequirement, StopActionLeavesTheMembersAlone) {
    // Action 0 returns None here and leaves r untouched; the Missing stop for it comes from
    // HandleMissingComponents, as tested below.
    Prerequisite p = Downloadable(L"Rt", 0);
    MissingRequirement r;
    r.RequirementProgram = L"earlier";
    EXPECT_EQ(PrepareRequirement(p, 1, Facts(), r), RequirementStop::None);
    EXPECT_EQ(r.RequirementProgram, L"earlier");
}

// Fields equal to the service token in any case are rewritten. The list becomes reqlinks2.dat, and
// both pages are built from the trimmed, lower-cased DownloaderName: ' NetRuntime ' gives
// reqnetruntime.html and reqnetruntime-64.html.
TEST(PrepareRequirement, ServiceTokenBecomesTheServiceAddresses) {
    Prerequisite p = Downloadable(L"Rt");
    p.DownloaderName = L" NetRuntime ";
    p.DownloaderFile = L"zev setup";
    p.WebPage = L"ZEV Setup";
    p.WebPage64 = L"ZEV SETUP";
    MissingRequirement r;
    ASSERT_EQ(PrepareRequirement(p, 1, Facts(true), r), RequirementStop::None);
    EXPECT_EQ(r.RequirementIUFile, L"https://svc.test/reqlinks2.dat");
    EXPECT_EQ(r.RequirementWebpage, L"https://svc.test/reqnetruntime.html");
    EXPECT_EQ(r.RequirementWebpage64, L"https://svc.test/reqnetruntime-64.html");
    // A 64-bit page named by the service without a 64-bit download still sends 64-bit Windows to it.
    EXPECT_EQ(r.RequirementDownload, 2);
}

// With SpecialFlag 2 or 3, the first check's exit code alone decides, for action 0 and 3 alike: 1
// needs 32-bit, 4 needs 64-bit, 5 needs a service pack, and 0 and 6 pass.
TEST(BitnessChecks, StopsWhateverTheAction) {
    const std::pair<int, RequirementStop> codes[] = {{1, RequirementStop::Needs32Bit},
                                                     {4, RequirementStop::Needs64Bit},
                                                     {5, RequirementStop::ServicePack},
                                                     {0, RequirementStop::None},
                                                     {6, RequirementStop::None}};
    for (const int flag : {2, 3}) {
        for (const int action : {0, 3}) {
            for (const auto& [code, stop] : codes) {
                Prerequisite p = Downloadable(L"Access", action);
                p.SpecialFlag = static_cast<std::int16_t>(flag);
                p.FirstCheckExitCode = static_cast<std::int16_t>(code);
                MissingRequirement r;
                EXPECT_EQ(PrepareRequirement(p, 1, Facts(), r), stop) << flag << " " << action << " " << code;
            }
        }
    }
    // With SpecialFlag left at its default, even exit code 1 gives no bitness stop.
    Prerequisite plain = Downloadable(L"Other");
    plain.FirstCheckExitCode = 1;
    EXPECT_EQ(BitnessStop(plain), RequirementStop::None);
}

// Wording is compared word for word. Only the first 46 characters of the notice are pinned, and
// the service-pack stop has a log text but no notice.
TEST(BitnessChecks, StopTextsKeepTheirWording) {
    const BitnessStopTexts needs32 = BitnessTexts(RequirementStop::Needs32Bit, L"Access 2010");
    EXPECT_EQ(
        needs32.silentReason,
        L"32-bit Access 2010 is required, but a 64-bit version of Office or Acccess Runtime is installed.");
    EXPECT_EQ(needs32.notice.substr(0, 46), L"This program requires 32-bit Access 2010. You ");
    const BitnessStopTexts needs64 = BitnessTexts(RequirementStop::Needs64Bit, L"Access 2010");
    EXPECT_EQ(
        needs64.silentReason,
        L"64-bit Access 2010 is required, but a 32-bit version of Office or Acccess Runtime is installed.");
    const BitnessStopTexts servicePack = BitnessTexts(RequirementStop::ServicePack, L"Access 2010");
    EXPECT_TRUE(servicePack.notice.empty());
    EXPECT_EQ(servicePack.logText,
              L"A Microsoft Office Service Pack is required to install. Program installation "
              L"cannot proceed and will now end.");
}

TEST(BitnessChecks, RuntimeNamesAndPagesPerVersion) {
    struct Case {
        const char* what;
        std::wstring check;
        std::wstring reported;
        int code;
        bool is64;
        std::wstring iuName;
        std::wstring page;
        std::wstring page64;
    };
    // The version comes from facts.accessVersion when set (trimmed, any case). Otherwise it is
    // taken from the first check program's /VERSION: switch, skipping blanks after the colon and
    // stopping at the next blank or the end. 2010SP1A names the service-pack package itself;
    // 2010SP1B keeps the 2010 page and adds the service pack as a second /DL: name.
    const Case cases[] = {
        {"the check program's version, 32-bit", L"\\check.exe /version: 2013 /x", L"", 2, true, L"ACCESS2013",
         kService + std::wstring(L"reqaccess2013.html"), L""},
        {"the version to the end of the command", L"\\check.exe /VERSION:2016", L"", 3, true,
         L"ACCESS2016-64", kService + std::wstring(L"reqaccess2016.html"),
         kService + std::wstring(L"reqaccess2016-64.html")},
        {"the reported version wins", L"\\check.exe /VERSION:2013", L" 2010 ", 3, false, L"ACCESS2010-64",
         kService + std::wstring(L"reqaccess2010.html"), kService + std::wstring(L"reqaccess2010-64.html")},
        {"2010SP1A", L"", L"2010SP1A", 2, false, L"ACCESS2010SP1",
         kService + std::wstring(L"reqaccess2010sp1.html"), L""},
        {"2010SP1B adds the service pack", L"", L"2010sp1b", 2, false, L"ACCESS2010 /DL:ACCESS2010SP1",
         kService + std::wstring(L"reqaccess2010.html"), L""},
        {"2010SP1B, 64-bit", L"", L"2010SP1B", 3, false, L"ACCESS2010-64 /DL:ACCESS2010SP1-64",
         kService + std::wstring(L"reqaccess2010.html"), kService + std::wstring(L"reqaccess2010-64.html")},
    };
    for (const Case& c : cases) {
        Prerequisite p = Downloadable(L"Access Runtime");
        p.SpecialFlag = 2;
        p.FirstCheckExitCode = static_cast<std::int16_t>(c.code);
        if (!c.check.empty())
            p.CheckPrograms = {c.check};
        p.DownloaderName = L"ZEV SETUP";
        p.DownloaderName64 = L"zev setup";
        p.DownloaderFile = L"ZEV SETUP";
        p.WebPage = L"ZEV SETUP";
        p.WebPage64 = L"ZEV SETUP";
        RequirementFacts facts = Facts(c.is64);
        facts.accessVersion = c.reported;
        MissingRequirement r;
        ASSERT_EQ(PrepareRequirement(p, 1, facts, r), RequirementStop::None) << c.what;
        EXPECT_EQ(r.RequirementIUName, c.iuName) << c.what;
        EXPECT_EQ(r.RequirementIUFile, kService + std::wstring(L"reqlinks3.dat")) << c.what;
        EXPECT_EQ(r.RequirementWebpage, c.page) << c.what;
        EXPECT_EQ(r.RequirementWebpage64, c.page64) << c.what;
        // Code 2 opens the 32-bit page even on 64-bit Windows.
        EXPECT_EQ(RequirementPage(r, true), c.page64.empty() ? c.page : c.page64) << c.what;
    }
}

// With no special flag, Windows bitness picks RunFile or RunFile64. Under flag 2, exit code 2
// picks 32-bit and 3 picks 64-bit whatever Windows is. Code 4 under flag 3 leaves nothing chosen.
// Each case overwrites the earlier value in r.
TEST(BitnessChecks, IncludedInstallerPerCode) {
    struct Case {
        int flag;
        int code;
        bool is64;
        std::wstring chosen;
    };
    const Case cases[] = {{2, 2, true, L"x86.exe"},
                          {2, 3, false, L"x64.exe"},
                          {3, 4, true, L""},
                          {0, 0, true, L"x64.exe"},
                          {0, 0, false, L"x86.exe"}};
    for (const Case& c : cases) {
        Prerequisite p = Included(L"Inc", L"x86.exe");
        p.RunFile64 = L"x64.exe";
        p.SpecialFlag = static_cast<std::int16_t>(c.flag);
        p.FirstCheckExitCode = static_cast<std::int16_t>(c.code);
        MissingRequirement r;
        r.RequirementRunFile = L"left over";
        ChooseRunFile(p, c.is64, r);
        EXPECT_EQ(r.RequirementRunFile, c.chosen) << c.flag << " " << c.code;
    }
}

// In these cases mode 3 needs a connection and the downloader: level 1 only over LAN, level 3 over
// LAN or modem. Every other level 1 to 3 combination gives 2, and level 4 gives 4.
TEST(MissingRequirementWindow, ModeFollowsConnectionAndDownloader) {
    struct Case {
        int download;
        bool online;
        const wchar_t* type;
        bool downloader;
        int mode;
    };
    const Case cases[] = {
        {1, true, L"LAN", true, 3},  {1, true, L"Modem", true, 2}, {1, true, L"LAN", false, 2},
        {1, false, L"LAN", true, 2}, {3, true, L"Modem", true, 3}, {3, false, L"", true, 2},
        {3, true, L"LAN", false, 2}, {2, true, L"LAN", true, 2},   {4, false, L"", false, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowMode(c.download, c.online, c.type, c.downloader), c.mode)
            << c.download << " " << c.online << " " << c.type << " " << c.downloader;
}

// The adjustment applies only with major version 6, no administrator and no elevation (third
// argument 0). With a page it lowers download 3 to 2 and returns false; with no page it returns
// true.
TEST(MissingRequirementWindow, StandardUserWithoutElevation) {
    MissingRequirement r;
    r.RequirementDownload = 3;
    EXPECT_TRUE(AdjustForNoElevation(6, false, 0, r)) << "no page: code 30";
    r.RequirementWebpage = L"https://page.test/";
    EXPECT_FALSE(AdjustForNoElevation(6, false, 0, r));
    EXPECT_EQ(r.RequirementDownload, 2);
    r.RequirementDownload = 4;
    r.RequirementWebpage.clear();
    EXPECT_FALSE(AdjustForNoElevation(6, true, 0, r)) << "an administrator";
    EXPECT_FALSE(AdjustForNoElevation(6, false, 1, r)) << "elevation possible";
    EXPECT_FALSE(AdjustForNoElevation(5, false, 0, r)) << "before Vista";
    // In these calls elevation is needed from version 6 on, unless the second argument is true and
    // the third is 1; before version 6 it is not.
    EXPECT_TRUE(NeedsElevation(6, true, 3));
    EXPECT_FALSE(NeedsElevation(6, true, 1));
    EXPECT_TRUE(NeedsElevation(10, false, 1));
    EXPECT_FALSE(NeedsElevation(5, false, -1));
}

TEST(MissingRequirementWindow, DownloaderArgumentsAndRunCommands) {
    // A name holding further /DL: parts means several components, so /RMODE goes in before the
    // first /DL:.
    EXPECT_EQ(DownloaderArguments(L"http://127.0.0.1:8080/list.txt", L"Alpha"),
              L"/URL:http://127.0.0.1:8080/list.txt /DL:Alpha");
    EXPECT_EQ(DownloaderArguments(L"u", L"Alpha /DL:Beta"), L"/URL:u /RMODE /DL:Alpha /DL:Beta");
    // Splits at <RUN> in any case, trims each piece and drops empty ones; quotes inside a command
    // are kept.
    EXPECT_EQ(RunCommands(L" \\a.exe /q <RUN>  <run>\"C:\\b c\\b.exe\" x<RUN>"),
              (std::vector<std::wstring>{L"\\a.exe /q", L"\"C:\\b c\\b.exe\" x"}));
    EXPECT_TRUE(RunCommands(L"").empty());
}

// Records what the pass asks for; a stop ends the pass as it ends the run.
struct Stopped {
    // The reason and the prerequisite number that the pass handed to Stop.
    RequirementStop stop;
    int number;
};

// Stop throws, so the pass ends at that call. Show copies the shared MissingRequirement as it is
// at that moment, and Evaluate records the number and returns true. r_ must be the same object
// passed to HandleMissingComponents and must outlive this.
class RecordingActions : public MissingComponentActions {
public:
    explicit RecordingActions(MissingRequirement& r) : r_(r) {}
    void Stop(RequirementStop stop, int number) override { throw Stopped{stop, number}; }
    // Copying at each call keeps every window's contents, since the pass refills the one
    // MissingRequirement.
    void Show() override { shown.push_back(r_); }
    bool Evaluate(int number) override {
        evaluated.push_back(number);
        return true;
    }
    std::vector<MissingRequirement> shown;
    std::vector<int> evaluated;

private:
    MissingRequirement& r_;
};

// Prerequisites are numbered in list order from 1, so Stopper, second in the list, stops as number
// 2. The passed first entry produces no window.
TEST(MissingComponentsPass, StopsAndWindows) {
    std::vector<Prerequisite> list = {Downloadable(L"Passed"), Downloadable(L"Stopper", 0)};
    list[0].Failed = false;
    MissingRequirement r;
    RecordingActions actions(r);
    try {
        HandleMissingComponents(list, r, Facts(), actions);
        FAIL() << "action 0 must stop";
    } catch (const Stopped& stopped) {
        EXPECT_EQ(stopped.stop, RequirementStop::Missing);
        EXPECT_EQ(stopped.number, 2);
    }
    EXPECT_TRUE(actions.shown.empty());

    // Action 2 shows one window with the page and download level 2 instead of stopping.
    std::vector<Prerequisite> pageOnly = {Downloadable(L"Paged", 2)};
    HandleMissingComponents(pageOnly, r, Facts(), actions);
    ASSERT_EQ(actions.shown.size(), 1u);
    EXPECT_EQ(actions.shown[0].RequirementDownload, 2);
    EXPECT_EQ(actions.shown[0].RequirementWebpage, L"https://page.test/Paged");

    // Without a page, the page-only action has nothing to show and stops.
    std::vector<Prerequisite> noPage = {Downloadable(L"Bare", 2)};
    noPage[0].WebPage.clear();
    EXPECT_THROW(HandleMissingComponents(noPage, r, Facts(), actions), Stopped);

    // An included installer with no run file stops too.
    std::vector<Prerequisite> nothingToRun = {Included(L"Empty", L"")};
    EXPECT_THROW(HandleMissingComponents(nothingToRun, r, Facts(), actions), Stopped);
}

// Included installers not marked RunFileNow are shown nothing. A dependency, found by name in any
// case, has its command appended to its dependant's RunFile after <RUN> and is marked passed. On
// 64-bit Windows RunFile64 replaces RunFile.
TEST(MissingComponentsPass, IncludedInstallersWaitForTheInstallOrRunNow) {
    std::vector<Prerequisite> list = {Included(L"First", L"\\one.exe"), Included(L"Second", L"\\two.exe /q"),
                                      Included(L"Third", L"\\three.exe")};
    list[0].Requires = {L"second"};
    list[2].RunFile64 = L"\\three64.exe";
    MissingRequirement r;
    RecordingActions actions(r);
    HandleMissingComponents(list, r, Facts(true), actions);
    EXPECT_TRUE(actions.shown.empty()) << "nothing is shown before the install";
    EXPECT_EQ(list[0].RunFile, L"\\one.exe<RUN>\\two.exe /q");
    EXPECT_FALSE(list[1].Failed) << "merged into its dependant";
    EXPECT_EQ(list[2].RunFile, L"\\three64.exe");

    // When the dependency must run now, the joined commands go to one window at level 4, and the
    // dependant's RunFile is emptied.
    std::vector<Prerequisite> now = {Included(L"First", L"\\one.exe"),
                                     Included(L"Second", L"\\two.exe", true)};
    now[0].Requires = {L"Second"};
    HandleMissingComponents(now, r, Facts(), actions);
    ASSERT_EQ(actions.shown.size(), 1u);
    EXPECT_EQ(actions.shown[0].RequirementRunFile, L"\\one.exe<RUN>\\two.exe");
    EXPECT_EQ(actions.shown[0].RequirementDownload, 4);
    EXPECT_TRUE(now[0].RunFile.empty()) << "ran through the window, not again in the install";
}

// First requires Second (action 1), Page (action 2) and Fine (passed). Fine is ignored and Page,
// with no downloader run, is shown alone first. Second's 64-bit downloader name is appended to
// First's with /DL:, so the joined window makes DownloaderArguments insert /RMODE. Both
// dependencies end marked passed.
TEST(MissingComponentsPass, DependenciesJoinOneDownloaderRunOrShowAlone) {
    std::vector<Prerequisite> list = {Downloadable(L"First"), Downloadable(L"Second", 1),
                                      Downloadable(L"Page", 2), Downloadable(L"Fine")};
    list[0].Requires = {L"SECOND", L"Page", L"Fine"};
    list[3].Failed = false;
    list[1].DownloaderName64 = L"Second64";
    MissingRequirement r;
    RecordingActions actions(r);
    HandleMissingComponents(list, r, Facts(true), actions);
    ASSERT_EQ(actions.shown.size(), 2u);
    // The page-only dependency is shown on its own first, then the joined downloader run.
    EXPECT_EQ(actions.shown[0].RequirementProgram, L"Page");
    EXPECT_EQ(actions.shown[0].RequirementDownload, 2);
    EXPECT_EQ(actions.shown[1].RequirementProgram, L"First");
    EXPECT_EQ(actions.shown[1].RequirementIUName, L"First-dl /DL:Second64");
    EXPECT_EQ(DownloaderArguments(actions.shown[1].RequirementIUFile, actions.shown[1].RequirementIUName),
              L"/URL:https://list.test/list.txt /RMODE /DL:First-dl /DL:Second64");
    EXPECT_FALSE(list[1].Failed);
    EXPECT_FALSE(list[2].Failed);
}

// A dependency whose action stops ends the run with its own number, 2, not its dependant's.
TEST(MissingComponentsPass, DependencyThatStopsEndsTheRun) {
    std::vector<Prerequisite> list = {Downloadable(L"First"), Downloadable(L"Blocker", 0)};
    list[0].Requires = {L"Blocker"};
    MissingRequirement r;
    RecordingActions actions(r);
    try {
        HandleMissingComponents(list, r, Facts(), actions);
        FAIL();
    } catch (const Stopped& stopped) {
        EXPECT_EQ(stopped.number, 2);
    }
}

// On major version 5, a SpecialFlag 1 prerequisite gets Windows Installer 3.0 appended to the list
// and to its Requires. The new entry tests msi.dll in the system folder against 3.0 and downloads
// MSI31 from the service's reqlinks2.dat list. It is evaluated at once as number 2.
TEST(MissingComponentsPass, WindowsInstallerJoinsOnXp) {
    std::vector<Prerequisite> list = {Downloadable(L"Framework")};
    list[0].SpecialFlag = 1;
    list[0].Requires = {L"Other"};
    RequirementFacts xp = Facts();
    xp.osMajor = 5;
    MissingRequirement r;
    RecordingActions actions(r);
    HandleMissingComponents(list, r, xp, actions);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Requires, (std::vector<std::wstring>{L"Other", L"Windows Installer 3.0"}));
    EXPECT_EQ(list[1].Name, L"Windows Installer 3.0");
    EXPECT_EQ(list[1].FileTests, std::vector<std::wstring>{L"C:\\windows\\system32\\msi.dll>=3.0"});
    EXPECT_EQ(list[1].DownloaderName, L"MSI31");
    EXPECT_EQ(list[1].DownloaderFile, kService + std::wstring(L"reqlinks2.dat"));
    EXPECT_EQ(actions.evaluated, std::vector<int>{2});
    // The fake evaluation leaves it passed: nothing joins the first one's downloader run.
    ASSERT_EQ(actions.shown.size(), 1u);
    EXPECT_EQ(actions.shown[0].RequirementIUName, L"Framework-dl");
}

} // namespace
} // namespace zev
