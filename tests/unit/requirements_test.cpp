// The system requirement checks: sizes, the hardware requirements and their texts, the Windows lists,
// and the administrator rules with the facts Wine cannot vary.
#include <gtest/gtest.h>

#include <set>

#include "checks/hardware_rules.h"
#include "checks/os_list.h"
#include "checks/rights_rules.h"
#include "core/size_figure.h"
#include "run/exit_codes.h"

namespace zev {
namespace {

// Binary units: 2 * kGiB, the test machine's memory, is 2,147,483,648 bytes.
constexpr std::uint64_t kMiB = 1024ull * 1024;
constexpr std::uint64_t kGiB = kMiB * 1024;

// Builds a megabyte figure from whole megabytes; figures hold hundredths, so M(512) stores 51200.
SizeFigure M(std::uint64_t whole) {
    return {L'M', whole * 100};
}
// Builds a gigabyte figure from hundredths, so G(150) is 1.50G.
SizeFigure G(std::uint64_t hundredths) {
    return {L'G', hundredths};
}

// SizeFigureOf uses the largest binary unit the size reaches and cuts to hundredths rather than
// rounding, so 2 GiB minus one byte reads 1.99G. The text drops zero hundredths and uses the
// decimal mark given.
TEST(SizeFigures, TextsCutAndSnap) {
    EXPECT_EQ(SizeFigureText(SizeFigureOf(0)), L"0B");
    EXPECT_EQ(SizeFigureText(SizeFigureOf(1023)), L"1023B");
    EXPECT_EQ(SizeFigureText(SizeFigureOf(1024)), L"1K");
    EXPECT_EQ(SizeFigureText(SizeFigureOf(kGiB * 3 / 2)), L"1.5G");
    EXPECT_EQ(SizeFigureText(SizeFigureOf(kGiB * 2 - 1), L','), L"1,99G");
    // Sizes far beyond any disk stay exact.
    EXPECT_EQ(SizeFigureText(SizeFigureOf(kGiB * 1'000'000 + kGiB / 4)), L"1000000.25G");

    // SnapMemory moves a figure within 0.01G of a nominal size onto it, so 1.49G becomes 1.5G,
    // 1.99G becomes 2G and 32.01G becomes 32G. 1022M becomes 1G and 511.7M becomes 512M. 300M,
    // 1.48G and 256G stay as they are.
    struct Row {
        std::uint64_t bytes;
        const wchar_t* snapped;
    } rows[] = {
        {511 * kMiB + 700 * 1024, L"512M"}, // 511.7 MB of a 512M machine
        {300 * kMiB, L"300M"},
        {1022 * kMiB, L"1G"},
        {kGiB * 199 / 100 + 1, L"2G"},
        {kGiB * 198 / 100 + 1, L"1.98G"}, // outside [1.99, 2.01]
        {kGiB * 399 / 100 + 1, L"4G"},
        {kGiB * 149 / 100 + 1, L"1.5G"},
        {kGiB * 148 / 100 + 1, L"1.48G"},
        {kGiB * 3201 / 100 + 1, L"32G"},
        {kGiB * 3301 / 100 + 1, L"33.01G"}, // 33 is no nominal size
        {kGiB * 256, L"256G"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SizeFigureText(SnapMemory(SizeFigureOf(row.bytes))), row.snapped) << row.bytes;

    // ReadSizeText takes the decimal mark given. It returns nullopt for an unknown unit letter or
    // a missing number.
    EXPECT_EQ(ReadSizeText(L"1,5G", L',')->hundredths, 150u);
    EXPECT_FALSE(ReadSizeText(L"12X"));
    EXPECT_FALSE(ReadSizeText(L"G"));
}

// A requirement is met when the figure is at least as large, read exactly rather than in
// hundredths. A requirement in a smaller unit, such as 500K against 512M, is met, and here 2G
// against 300M is not. Memory figures in K or B give Unknown, and an unreadable requirement gives
// NotEnough.
TEST(HardwareRules, MemoryAgainstTheRequirement) {
    struct Row {
        SizeFigure value;
        const wchar_t* requirement;
        Sufficiency expected;
    } rows[] = {
        {M(512), L"512M", Sufficiency::Enough},
        {M(511), L"512M", Sufficiency::NotEnough},
        {M(512), L"511.5M", Sufficiency::Enough},
        {M(512), L"512.00001M", Sufficiency::NotEnough}, // exact, however small the difference
        {G(150), L"1500M", Sufficiency::Enough},         // 1500M is 1.5G
        {G(150), L"1600M", Sufficiency::NotEnough},
        {G(150), L"1550M", Sufficiency::NotEnough}, // 1.55 rounds to the even 1.6
        {G(140), L"1450M", Sufficiency::Enough},    // 1.45 rounds to the even 1.4
        {G(160), L"1550M", Sufficiency::Enough},
        {G(100), L"900M", Sufficiency::Enough}, // below 1000M against G: no comparison
        {M(300), L"2G", Sufficiency::NotEnough},
        {G(200), L"2G", Sufficiency::Enough},
        {G(198), L"2G", Sufficiency::NotEnough},
        {G(239), L"2.4G", Sufficiency::NotEnough},
        {G(240), L"2.4G", Sufficiency::Enough},
        {M(512), L"500K", Sufficiency::Enough},
        {M(512), L"X", Sufficiency::NotEnough},
        {{L'K', 51200}, L"1M", Sufficiency::Unknown},
        {{L'B', 0}, L"1M", Sufficiency::Unknown},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(CompareMemory(rows[i].value, rows[i].requirement), rows[i].expected) << "row " << i;
}

// Free space must exceed the requirement, so exactly 2.00G free is not enough. Megabyte
// requirements against a G figure follow the same reading as for memory: 1500M needs more than
// 1.50G. Unlike memory, a figure in K or B gives NotEnough, and "5MB" reads as 5M.
TEST(HardwareRules, DiskSpaceMustBeStrictlyGreater) {
    struct Row {
        SizeFigure free;
        const wchar_t* requirement;
        Sufficiency expected;
    } rows[] = {
        {G(200), L"2G", Sufficiency::NotEnough}, // exactly 2.00G free
        {G(201), L"2G", Sufficiency::Enough},
        {G(201), L"2.01G", Sufficiency::NotEnough},
        {M(800), L"799.5M", Sufficiency::Enough},
        {M(800), L"800M", Sufficiency::NotEnough},
        {M(800), L"1G", Sufficiency::NotEnough},
        {G(1000), L"900M", Sufficiency::Enough},
        {G(150), L"1500M", Sufficiency::NotEnough},
        {G(160), L"1500M", Sufficiency::Enough},
        {{L'K', 50000}, L"1K", Sufficiency::NotEnough},
        {{L'B', 0}, L"1M", Sufficiency::NotEnough}, // a full disk is read, not unknown
        {M(10), L"5MB", Sufficiency::Enough},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(CompareDiskFree(rows[i].free, rows[i].requirement), rows[i].expected) << "row " << i;
}

// Speeds of all processors are summed in MHz: 2 x 2096 = 4192. The total is compared exactly, with
// a G requirement read at 1000 MHz per G, so 4.192G is met and 4.1921G is not. The required text
// keeps the digits as written, followed by " Mhz" or " Ghz". An empty speed list gives Unknown,
// and zero speeds still count as processors.
TEST(HardwareRules, ProcessorSpeedIsTheTotalOfAllProcessors) {
    const CpuSpeedCheck mhz = CheckCpuSpeed({2096, 2096}, L"1500M");
    EXPECT_EQ(mhz.result, Sufficiency::Enough);
    EXPECT_EQ(mhz.processorCount, 2);
    EXPECT_EQ(mhz.totalText, L"4192 Mhz");
    EXPECT_EQ(mhz.firstText, L"2096 Mhz");
    EXPECT_EQ(mhz.requiredText, L"1500 Mhz");

    struct Row {
        const wchar_t* requirement;
        Sufficiency expected;
        const wchar_t* requiredText;
    } rows[] = {
        {L"4192M", Sufficiency::Enough, L"4192 Mhz"},
        {L"4192.0M", Sufficiency::Enough, L"4192.0 Mhz"},
        {L"4192.00001M", Sufficiency::NotEnough, L"4192.00001 Mhz"},
        {L"4193M", Sufficiency::NotEnough, L"4193 Mhz"},
        {L"4.192G", Sufficiency::Enough, L"4.192 Ghz"},
        {L"4.2G", Sufficiency::NotEnough, L"4.2 Ghz"},
        {L"4.1921G", Sufficiency::NotEnough, L"4.1921 Ghz"},
    };
    for (const Row& row : rows) {
        const CpuSpeedCheck check = CheckCpuSpeed({2096, 2096}, row.requirement);
        EXPECT_EQ(check.result, row.expected) << "required " << check.requiredText.size() << " characters";
        EXPECT_EQ(check.requiredText, row.requiredText);
    }
    EXPECT_EQ(CheckCpuSpeed({}, L"1M").result, Sufficiency::Unknown);
    EXPECT_EQ(CheckCpuSpeed({0, 0}, L"1M").processorCount, 2);
}

// The machine the hardware tests measure against: 2 GiB of memory, two 2096 MHz processors, a
// 1024x768 screen and a 32-bit colour depth.
HardwareFacts Machine() {
    HardwareFacts facts;
    facts.memoryTotal = 2 * kGiB;
    facts.processorSpeeds = {2096, 2096};
    facts.screenWidth = 1024;
    facts.screenHeight = 768;
    facts.colorDepth = 32;
    return facts;
}

// FirstHardwareFailure checks the requirements in turn and stops at the first unmet one. It
// returns the exit code, the user text and the shorter silent reason. Processor speed and
// processor count share kExitProcessor. The last row sets two failing requirements and expects the
// memory refusal, so memory is checked before speed.
TEST(HardwareRules, FirstFailureWithItsTexts) {
    struct Row {
        const char* name;
        // A captureless lambda in each row converts to this pointer and sets that row's one
        // requirement on fresh Settings.
        void (*require)(Settings&);
        int code;
        const wchar_t* text;
        const wchar_t* reason;
    } rows[] = {
        {"memory", [](Settings& s) { s.RAM = L"4G"; }, kExitMemory,
         L"Error: To install this program, your computer must have 4GB of memory (RAM). Your computer only "
         L"has 2GB of memory.",
         L"Not enough memory (RAM). Your computer must have 4GB of memory (RAM). Your computer only has 2GB "
         L"of memory."},
        {"speed", [](Settings& s) { s.CPU = L"5G"; }, kExitProcessor,
         L"Error: To install this program, your computer's CPU speed (total of all processors/cores) must be "
         L"at least 5 Ghz. Your computer's CPU speed is 4192 Mhz.",
         L"Not enough CPU speed. Your computer's CPU speed (total of all processors/cores) must be at least "
         L"5 Ghz. Your computer's CPU speed is 4192 Mhz."},
        {"count", [](Settings& s) { s.CPUCOUNT = 4; }, kExitProcessor,
         L"Error: To install this program, you must have at least 4 CPU cores/processors. You only have 2.",
         L"Not enough CPU cores/processors. You must have at least 4. You only have 2."},
        {"resolution",
         [](Settings& s) {
             s.VideoWidth = 1024;
             s.VideoHeight = 1024;
         },
         kExitResolution,
         L"Error: To install this program, your computer must have a display resolution of at least "
         L"1024x1024. Your computer's display resolution is 1024x768.",
         L"Display resolution inadequate. Your computer must have a display resolution of at least "
         L"1024x1024. Your computer's display resolution is 1024x768."},
        {"depth", [](Settings& s) { s.VIDEOBIT = 48; }, kExitColourDepth,
         L"Error: To install this program, your computer must have a display resolution with at least 48 "
         L"bits. Your computer's display resolution only has 32 bits.",
         L"Display color depth inadequate. Your computer must have a display resolution with at least 48 "
         L"bits. Your computer's display resolution only has 32 bits."},
        {"memory before speed",
         [](Settings& s) {
             s.CPU = L"9G";
             s.RAM = L"3G";
         },
         kExitMemory, nullptr, nullptr},
    };
    // Default-constructed wording gives the English texts.
    const RequirementWording english;
    for (const Row& row : rows) {
        Settings s;
        row.require(s);
        const auto refusal = FirstHardwareFailure(s, Machine(), english);
        ASSERT_TRUE(refusal) << row.name;
        EXPECT_EQ(refusal->code, row.code) << row.name;
        if (row.text) {
            EXPECT_EQ(refusal->text, row.text) << row.name;
            EXPECT_EQ(refusal->silentReason, row.reason) << row.name;
        }
    }
}

// Requirements met exactly let the run go on. So do requirements that cannot be measured: with no
// memory total, no processor speeds and no colour depth, even 64G of RAM, 100G of CPU, 64
// processors and a 64-bit depth pass. An empty speed list also leaves the processor count unknown.
TEST(HardwareRules, MetOrUnmeasurableRequirementsLetTheRunGoOn) {
    Settings s;
    s.RAM = L"2G";
    s.CPU = L"4192M";
    s.CPUCOUNT = 2;
    s.VideoWidth = 1024;
    s.VideoHeight = 768;
    s.VIDEOBIT = 32;
    EXPECT_FALSE(FirstHardwareFailure(s, Machine(), {}));

    Settings high;
    high.RAM = L"64G";
    high.CPU = L"100G";
    high.CPUCOUNT = 64;
    high.VIDEOBIT = 64;
    HardwareFacts unknown = Machine();
    unknown.memoryTotal.reset();
    unknown.processorSpeeds.clear();
    unknown.colorDepth.reset();
    EXPECT_FALSE(FirstHardwareFailure(high, unknown, {}));
}

// With this wording the colour-depth text joins the lead text, the unrequired width and height as
// 0x0, the required depth and the resolution word. The memory and disk texts join the lead text to
// a fixed phrase. The processor-count text stays in English.
TEST(HardwareRules, OtherLanguagesUseTheirTexts) {
    RequirementWording german{false, L"MUSS:", L"AUFLOESUNG", L','};
    Settings depth;
    depth.VIDEOBIT = 32;
    HardwareFacts facts = Machine();
    facts.colorDepth = 16;
    EXPECT_EQ(FirstHardwareFailure(depth, facts, german)->text, L"MUSS: 0x0x32 AUFLOESUNG");
    Settings memory;
    memory.RAM = L"4G";
    EXPECT_EQ(FirstHardwareFailure(memory, facts, german)->text, L"MUSS: 4GB RAM (memory).");
    Settings count;
    count.CPUCOUNT = 4;
    EXPECT_EQ(
        FirstHardwareFailure(count, facts, german)->text,
        L"Error: To install this program, you must have at least 4 CPU cores/processors. You only have 2.");
    EXPECT_EQ(DiskSpaceFailure(L"50G", kGiB * 3 / 2, german)->text, L"MUSS: 50GB HD disk space.");
}

// The disk text shows the free figure cut to hundredths, 1.5GB here. There is no failure when
// enough is free, when the free space is unknown, or when no requirement is set, even with 0 bytes
// free.
TEST(HardwareRules, DiskSpaceTexts) {
    const auto refusal = DiskSpaceFailure(L"50G", kGiB * 3 / 2, {});
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->code, kExitDiskSpace);
    EXPECT_EQ(refusal->text,
              L"Error: The drive you selected does not have enough disk space to install this program. This "
              L"program requires 50GB of space.  The drive you selected has 1.5GB of space. Please select a "
              L"different drive.");
    EXPECT_EQ(refusal->silentReason,
              L"Not enough disk space to install. 50GB of space is required, but your default drive only has "
              L"1.5GB of space.");
    EXPECT_FALSE(DiskSpaceFailure(L"1G", kGiB * 3 / 2, {}));
    EXPECT_FALSE(DiskSpaceFailure(L"50G", std::nullopt, {})); // a network folder: the space is unknown
    EXPECT_FALSE(DiskSpaceFailure(L"", 0, {}));
}

// Builds a system on platform 2 with the given version and service pack; server selects product
// type 3, otherwise 1.
SystemInfo Windows(int major, int minor, int servicePack = 0, bool server = false) {
    SystemInfo s;
    s.OsMajor = major;
    s.OsMinor = minor;
    s.PlatformId = 2;
    s.ServicePackMajor = servicePack;
    s.ProductType = server ? 3 : 1;
    return s;
}

// Builds a version 4.x system on platform 1 whose CSD text tells the 95 and 98 releases apart.
SystemInfo NineX(int minor, const wchar_t* csd) {
    SystemInfo s;
    s.OsMajor = 4;
    s.OsMinor = minor;
    s.PlatformId = 1;
    s.CsdVersion = csd;
    return s;
}

// Entries are comma separated and matched ignoring case and spaces, and the system matches when
// any entry does. A service-pack entry needs that pack exactly, so XPSP2 fails on SP3 and 7SP0
// fails on SP1. Server systems match the server entries (2008R2 for 6.1, 2012R2 for 6.3) and not
// the desktop ones. NT4 reads its pack from the CSD text. ALL32BIT and ALL64BIT follow
// Is64BitWindows. An empty list matches nothing.
TEST(OsList, EntriesMatchTheirSystems) {
    SystemInfo nt4 = Windows(4, 0);
    nt4.CsdVersion = L"Service Pack 6";
    SystemInfo win64 = Windows(6, 2);
    win64.Is64BitWindows = true;
    struct Row {
        const wchar_t* list;
        SystemInfo system;
        bool matches;
    } rows[] = {
        {L"XPSP2,VISTA", Windows(5, 1, 3), false},
        {L"XPSP2,VISTA", Windows(5, 1, 2), true},
        {L"xpsp2 , vista", Windows(6, 0), true},
        {L"XPORIG", Windows(5, 1, 1), false},
        {L"XPORIG", Windows(5, 1, 0), true},
        {L"7", Windows(6, 1, 1, true), false},
        {L"2008R2", Windows(6, 1, 1, true), true},
        {L"2008", Windows(6, 1, 1, true), false},
        {L"2008", Windows(6, 0, 0, true), true},
        {L"7SP0", Windows(6, 1, 1), false},
        {L"7SP1", Windows(6, 1, 1), true},
        {L"8", Windows(6, 2), true},
        {L"8", Windows(6, 3), false},
        {L"81", Windows(6, 2), false},
        {L"81", Windows(6, 3), true},
        {L"2012", Windows(6, 2, 0, true), true},
        {L"2012R2", Windows(6, 2, 0, true), false},
        {L"2012R2", Windows(6, 3, 0, true), true},
        {L"2000,2003", Windows(5, 2), true},
        {L"VISTASP1", Windows(6, 0, 1), true},
        {L"NT4SP6", nt4, true},
        {L"NT4SP5", nt4, false},
        {L"NT4SP0", Windows(4, 0), true},
        {L"95", NineX(0, L""), true},
        {L"95A", NineX(0, L""), true},
        {L"95A", NineX(0, L" B"), false},
        {L"95BC", NineX(0, L" C"), true},
        {L"95BC", NineX(3, L""), true},
        {L"98", NineX(10, L" A"), true},
        {L"98SE", NineX(10, L" A"), true},
        {L"98ORIG", NineX(10, L" A"), false},
        {L"ME", NineX(90, L""), true},
        {L"9XME", NineX(10, L""), true},
        {L"9XME", Windows(5, 0), false},
        {L"ALL32BIT", Windows(5, 1), true},
        {L"ALL32BIT", win64, false},
        {L"XP,ALL64BIT", win64, true},
        {L"", Windows(6, 2), false},
        {L"8", Windows(0, 0), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MatchesOsList(row.list, row.system), row.matches)
            << std::string(row.list, row.list + wcslen(row.list)) << " on " << row.system.OsMajor << "."
            << row.system.OsMinor;
}

// Versions from 6.10 upward count as newer than known, and 6.9 does not. MergeOsLists appends
// entries not already present, compared ignoring case, and skips empty lists, so XP plus
// "vista,xp" and "7" gives "XP,vista,7".
TEST(OsList, LimitAndMerge) {
    EXPECT_FALSE(IsNewerThanKnown(Windows(6, 9)));
    EXPECT_TRUE(IsNewerThanKnown(Windows(6, 10)));
    EXPECT_TRUE(IsNewerThanKnown(Windows(10, 0)));
    EXPECT_EQ(MergeOsLists(L"XP", {L"vista,xp", L"", L"7"}), L"XP,vista,7");
    EXPECT_EQ(MergeOsLists(L"", {L"8"}), L"8");
}

// The administrator rules, with the facts a test machine cannot vary: who runs setup for whom.
struct Identity {
    // Whether the setup process itself has administrator rights.
    bool admin;
    // Whether the logged-on user is an administrator, 0 or 1 in these rows.
    int loggedOnIsAdmin;
    const wchar_t* loggedOn;
};
constexpr Identity kStandardUser{false, 0, L"PC\\user"};
constexpr Identity kAdministrator{true, 1, L"PC\\user"};
// An administrator process running while a standard user is logged on under another account name.
constexpr Identity kAdminForStandardUser{true, 0, L"PC\\kid"};

// A standard user is refused unless standard users are allowed, or the run is diagnostic or
// bypassed. An administrator in mode 1 moves to mode 2. For an administrator running for a
// standard user, only mode 1 asks the callback. A failed preparation falls back to the backup
// mode, or is refused when the backup is 0. A failed revert is refused unless diagnostic. Mode 0
// or an unknown mode is refused. A bypass with standard users allowed is a contradiction even in a
// diagnostic run.
TEST(RightsRules, AdministratorRules) {
    struct Row {
        const char* name;
        Identity identity;
        int allow;
        int mode;
        int backup;
        bool bypass;
        bool diagnostic;
        UserAccountRun prepared;
        RightsRefusal refusal;
        int modeAfter;
        bool prepareAsked;
    } rows[] = {
        {"standard user", kStandardUser, 0, 1, 3, false, false, {}, RightsRefusal::AdminRequired, 1, false},
        {"standard user, diagnostic", kStandardUser, 0, 1, 3, false, true, {}, RightsRefusal::None, 1, false},
        {"standard user allowed", kStandardUser, 1, 1, 3, false, false, {}, RightsRefusal::None, 1, false},
        {"administrator", kAdministrator, 0, 1, 3, false, false, {}, RightsRefusal::None, 2, false},
        {"administrator, mode 0", kAdministrator, 0, 0, 3, false, false, {}, RightsRefusal::None, 0, false},
        {"for a standard user, prepared", kAdminForStandardUser, 1, 1, 3, false, false,
         UserAccountRun::Prepared, RightsRefusal::None, 1, true},
        {"for a standard user, backup 3", kAdminForStandardUser, 0, 1, 3, false, false,
         UserAccountRun::NotPossible, RightsRefusal::None, 3, true},
        {"for a standard user, backup 0", kAdminForStandardUser, 0, 1, 0, false, false,
         UserAccountRun::NotPossible, RightsRefusal::AdminRequired, 0, true},
        {"for a standard user, revert failed", kAdminForStandardUser, 0, 1, 3, false, false,
         UserAccountRun::RevertFailed, RightsRefusal::RevertFailed, 1, true},
        {"revert failed, diagnostic", kAdminForStandardUser, 0, 1, 3, false, true,
         UserAccountRun::RevertFailed, RightsRefusal::None, 1, true},
        {"for a standard user, mode 0",
         kAdminForStandardUser,
         0,
         0,
         3,
         false,
         false,
         {},
         RightsRefusal::AdminRequired,
         0,
         false},
        {"for a standard user, mode 2",
         kAdminForStandardUser,
         0,
         2,
         3,
         false,
         false,
         {},
         RightsRefusal::None,
         2,
         false},
        {"for a standard user, mode 3",
         kAdminForStandardUser,
         0,
         3,
         3,
         false,
         false,
         {},
         RightsRefusal::None,
         3,
         false},
        {"for a standard user, unknown mode",
         kAdminForStandardUser,
         0,
         7,
         3,
         false,
         false,
         {},
         RightsRefusal::AdminRequired,
         7,
         false},
        {"bypassed", kStandardUser, 0, 1, 3, true, false, {}, RightsRefusal::None, 1, false},
        {"bypassed with standard users allowed",
         kStandardUser,
         1,
         1,
         3,
         true,
         true,
         {},
         RightsRefusal::Contradiction,
         1,
         false},
    };
    for (const Row& row : rows) {
        Settings s;
        s.ALLOWNONADMIN = static_cast<std::int16_t>(row.allow);
        s.ADMINBYNONADMIN = static_cast<std::int16_t>(row.mode);
        s.ADMINBYNONADMINBACKUP = static_cast<std::int16_t>(row.backup);
        SystemInfo system = Windows(6, 2);
        system.IsAdmin = row.identity.admin;
        system.IsLOAdmin = row.identity.loggedOnIsAdmin;
        system.LoggedOnUser = row.identity.loggedOn;
        // The process account equals the logged-on one only for a logged-on administrator.
        // Otherwise it gets its own name, which makes the admin identity one that runs for a
        // standard user.
        system.ProcessUser = row.identity.admin ? L"PC\\admin" : L"PC\\user";
        if (row.identity.loggedOnIsAdmin == 1)
            system.ProcessUser = system.LoggedOnUser;
        system.InstallScope = 2;
        bool asked = false;
        // The callback records that it was asked and hands back the row's preparation result.
        const RightsRefusal refusal = ApplyAdministratorRules(s, system, row.bypass, row.diagnostic, [&] {
            asked = true;
            return row.prepared;
        });
        EXPECT_EQ(refusal, row.refusal) << row.name;
        EXPECT_EQ(s.ADMINBYNONADMIN, row.modeAfter) << row.name;
        EXPECT_EQ(asked, row.prepareAsked) << row.name;
        // A bypass that lets the run go on must leave the process counted as administrator, with
        // install scope 1.
        if (row.bypass && refusal == RightsRefusal::None) {
            EXPECT_TRUE(system.IsAdmin) << row.name;
            EXPECT_EQ(system.InstallScope, 1) << row.name;
        }
    }
}

// A run prepared for a standard user clears ALLOWNONADMIN. The install mode decided afterwards is
// then 1, not a standard-user mode.
TEST(RightsRules, AdministratorForStandardUserLosesTheStandardUserInstall) {
    Settings s;
    s.ALLOWNONADMIN = 1;
    SystemInfo system = Windows(6, 1);
    system.IsAdmin = true;
    system.IsLOAdmin = 0;
    system.LoggedOnUser = L"PC\\kid";
    system.ProcessUser = L"pc\\ADMIN";
    ApplyAdministratorRules(s, system, false, false, [] { return UserAccountRun::Prepared; });
    EXPECT_EQ(s.ALLOWNONADMIN, 0);
    DecideInstallMode(s, system);
    EXPECT_EQ(system.UsedInstallMode, 1);

    // The same names in another letter case are one account.
    system.ProcessUser = L"pc\\KID";
    EXPECT_FALSE(RunningForStandardUser(system));
}

// A 4.x platform-1 system is counted as administrator outright. On NT 4 the logged-on user is
// cleared and IsLOAdmin becomes 2. Both calls pass an empty callback, so neither reaches the
// preparation step.
TEST(RightsRules, OldWindowsKnowNoRights) {
    Settings s;
    SystemInfo nineX = NineX(10, L"");
    ApplyAdministratorRules(s, nineX, false, false, {});
    EXPECT_TRUE(nineX.IsAdmin);

    SystemInfo nt4 = Windows(4, 0);
    nt4.IsAdmin = true;
    nt4.LoggedOnUser = L"PC\\kid";
    nt4.IsLOAdmin = 0;
    EXPECT_EQ(ApplyAdministratorRules(s, nt4, false, false, {}), RightsRefusal::None);
    EXPECT_EQ(nt4.LoggedOnUser, L"");
    EXPECT_EQ(nt4.IsLOAdmin, 2);
}

// Each of the policy value lua and the shell answer admin runs from 0 to 2. They combine to lua *
// 3 + admin, except that 2 and 2 give -1.
TEST(RightsRules, UacStateCombinesPolicyAndShellAnswer) {
    const int expected[3][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, -1}};
    for (int lua = 0; lua < 3; ++lua) {
        for (int admin = 0; admin < 3; ++admin)
            EXPECT_EQ(CombineUacState(lua, admin), expected[lua][admin]) << lua << admin;
    }
}

// The option takes effect only with standard users allowed, on major version 6 or later, for an
// administrator, and with a UAC state of 3, 5 or 6 of those tried; 4 does not qualify. When it
// takes effect the process loses IsAdmin. Otherwise the setting is cleared.
TEST(RightsRules, TreatAdministratorAsStandardUserOnlyUnderUac) {
    struct Row {
        int allow;
        int major;
        bool admin;
        int uac;
        bool treated;
    } rows[] = {
        {1, 6, true, 3, true},  {1, 6, true, 5, true},  {1, 10, true, 6, true},  {1, 6, true, 4, false},
        {0, 6, true, 3, false}, {1, 5, true, 3, false}, {1, 6, false, 3, false},
    };
    for (const Row& row : rows) {
        Settings s;
        s.ALLOWNONADMIN = static_cast<std::int16_t>(row.allow);
        s.TREATADMINASNONADMIN = true;
        SystemInfo system = Windows(row.major, 0);
        system.IsAdmin = row.admin;
        ApplyTreatAdminAsNonAdmin(s, system, row.uac);
        EXPECT_EQ(system.TreatedAsNonAdmin, row.treated) << row.uac;
        EXPECT_EQ(s.TREATADMINASNONADMIN, row.treated) << row.uac;
        EXPECT_EQ(system.IsAdmin, row.admin && !row.treated) << row.uac;
    }
}

// A mode already set (2 here) is kept. Otherwise an administrator gets 100 and one running for a
// standard user gets the ADMINBYNONADMIN mode, 3. An allowed standard user gets 101, or 102 when
// treated as non-admin, and a disallowed one gets 0. Administrators move to install scope 1 and
// standard users keep 2.
TEST(RightsRules, InstallModes) {
    struct Row {
        Identity identity;
        int allow;
        bool treated;
        int preset;
        int mode;
        int scope;
    } rows[] = {
        {kAdministrator, 0, false, 0, 100, 1}, {kAdminForStandardUser, 0, false, 0, 3, 1},
        {kStandardUser, 1, false, 0, 101, 2},  {kStandardUser, 1, true, 0, 102, 2},
        {kStandardUser, 0, false, 0, 0, 2},    {kAdministrator, 0, false, 2, 2, 1},
    };
    for (const Row& row : rows) {
        Settings s;
        s.ALLOWNONADMIN = static_cast<std::int16_t>(row.allow);
        s.ADMINBYNONADMIN = 3;
        SystemInfo system;
        system.IsAdmin = row.identity.admin;
        system.IsLOAdmin = row.identity.loggedOnIsAdmin;
        system.LoggedOnUser = row.identity.loggedOn;
        system.ProcessUser = L"PC\\user";
        system.TreatedAsNonAdmin = row.treated;
        system.UsedInstallMode = row.preset;
        system.InstallScope = 2;
        DecideInstallMode(s, system);
        EXPECT_EQ(system.UsedInstallMode, row.mode);
        EXPECT_EQ(system.InstallScope, row.scope);
    }
}

// A probe that reports as writable only the folders listed, matched by exact text.
class WritableSet : public WritableProbe {
public:
    explicit WritableSet(std::set<std::wstring> writable) : writable_(std::move(writable)) {}
    bool IsFolderWritable(const std::wstring& path) override { return writable_.count(path) > 0; }

private:
    std::set<std::wstring> writable_;
};

// Program Files is the base when writable. Otherwise the user's application-data folder is used
// without probing it, and an empty one makes the install impossible. Folders needing administrator
// rights, or NT 4, rule the install out. Every install entry's target folder must be writable,
// with <PROGRAMFOLDER> standing for the base. An HKEY_CURRENT_USER key is accepted, while an
// HKEY_LOCAL_MACHINE key in the DeleteValue list rules the install out.
TEST(RightsRules, StandardUserInstallNeedsWritablePlacesOnly) {
    StandardUserFacts facts;
    facts.programFilesFolder = L"C:\\Program Files";
    facts.userAppDataFolder = L"C:\\Users\\kid\\AppData\\Roaming";
    const SystemInfo system = Windows(6, 2);

    WritableSet programFiles({L"C:\\Program Files"});
    WritableSet appDataOnly({L"C:\\Data"});
    StandardUserVerdict verdict = CanInstallWithoutAdmin({}, system, L"Application", facts, programFiles);
    EXPECT_TRUE(verdict.possible);
    EXPECT_EQ(verdict.baseFolder, L"C:\\Program Files");
    verdict = CanInstallWithoutAdmin({}, system, L"Application", facts, appDataOnly);
    EXPECT_TRUE(verdict.possible);
    EXPECT_EQ(verdict.baseFolder, L"C:\\Users\\kid\\AppData\\Roaming");
    StandardUserFacts noFolder = facts;
    noFolder.userAppDataFolder.clear();
    EXPECT_FALSE(CanInstallWithoutAdmin({}, system, L"Application", noFolder, appDataOnly).possible);

    StandardUserFacts systemFiles = facts;
    systemFiles.needsAdminFolders = true;
    EXPECT_FALSE(CanInstallWithoutAdmin({}, system, L"Application", systemFiles, programFiles).possible);
    SystemInfo nt4 = Windows(4, 0);
    EXPECT_FALSE(CanInstallWithoutAdmin({}, nt4, L"Application", facts, programFiles).possible);

    Settings entries;
    entries.InstallEntries.push_back({L"S:\\a.txt", L"<PROGRAMFOLDER>\\a.txt"});
    entries.InstallEntries.push_back({L"S:\\b.txt", L"C:\\Data\\b.txt"});
    WritableSet both({L"C:\\Program Files", L"C:\\Data"});
    EXPECT_TRUE(CanInstallWithoutAdmin(entries, system, L"Application", facts, both).possible);
    EXPECT_FALSE(CanInstallWithoutAdmin(entries, system, L"Application", facts, programFiles).possible);

    Settings userKeys;
    RegistryStatement key;
    key.key = L"HKEY_CURRENT_USER\\Software\\App";
    userKeys.Registry.SetKeyValueList.push_back(key);
    EXPECT_TRUE(CanInstallWithoutAdmin(userKeys, system, L"Application", facts, programFiles).possible);
    key.key = L"HKEY_LOCAL_MACHINE\\Software\\App";
    userKeys.Registry.DeleteValueList.push_back(key);
    EXPECT_FALSE(CanInstallWithoutAdmin(userKeys, system, L"Application", facts, programFiles).possible);
}

// A Patch needs the earlier folder to be writable. UpgradeOnly over a mode-100 install by another
// user is possible and ignores that install, but over the same user's, matched ignoring case, it
// is not. ApplicationWithUpgradeSupport over an earlier mode-2 install is impossible. A plain
// Application goes ahead even when the earlier folder is not writable.
TEST(RightsRules, StandardUserUpgradesOnlyTheirOwnInstall) {
    SystemInfo system = Windows(6, 2);
    system.ProcessUser = L"PC\\kid";
    StandardUserFacts facts;
    facts.programFilesFolder = L"C:\\Program Files";
    facts.earlierFound = true;
    facts.earlierFolder = L"C:\\Old";
    WritableSet writable({L"C:\\Program Files", L"C:\\Old"});
    struct Row {
        const wchar_t* type;
        int mode;
        const wchar_t* user;
        bool oldWritable;
        bool possible;
        bool ignoreEarlier;
    } rows[] = {
        {L"Patch", 101, L"PC\\kid", true, true, false},
        {L"Patch", 101, L"PC\\kid", false, false, false},
        {L"UpgradeOnly", 100, L"PC\\other", true, true, true},
        {L"UpgradeOnly", 100, L"pc\\KID", true, false, false},
        {L"ApplicationWithUpgradeSupport", 2, L"PC\\kid", true, false, false},
        {L"Application", 2, L"PC\\kid", false, true, false},
    };
    for (const Row& row : rows) {
        facts.earlierInstallMode = row.mode;
        facts.earlierInstalledUnderUser = row.user;
        // The probe is rebuilt for each row so that only rows marked oldWritable see the earlier
        // folder as writable.
        WritableSet probe(row.oldWritable ? std::set<std::wstring>{L"C:\\Program Files", L"C:\\Old"}
                                          : std::set<std::wstring>{L"C:\\Program Files"});
        const StandardUserVerdict verdict = CanInstallWithoutAdmin({}, system, row.type, facts, probe);
        EXPECT_EQ(verdict.possible, row.possible) << row.mode;
        EXPECT_EQ(verdict.ignoreEarlierInstall, row.ignoreEarlier) << row.mode;
    }
}

} // namespace
} // namespace zev
