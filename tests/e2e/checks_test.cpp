// The requirement and prerequisite checks under Wine: each failed requirement ends a silent run with its
// code and reason, met requirements let the install go on, and the prerequisites' results reach the log.
// Requirements are set relative to what this machine reports, read here as setup reads it.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/size_figure.h"
#include "core/text.h"
#include "harness/environment.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/package.h"
#include "harness/ui_driver.h"
#include "platform/file_system.h"
#include "platform/hardware_info.h"
#include "platform/registry.h"
#include "shared/expected_texts.h"

namespace zev::test {
namespace {

// Holds what this machine reports, filled only by ReadMachine; the tests set each requirement one
// step above these values to fail it, or exactly at them to pass it.
struct MachineFacts {
    // Total physical memory in bytes, as GlobalMemoryStatusEx reports it.
    std::uint64_t memory = 0;
    int processorCount = 0;
    // Sum of the ~MHz values of all processor subkeys found, which matches the "total of all
    // processors/cores" wording in the speed reason.
    int totalMhz = 0;
    int width = 0;
    int height = 0;
    // Colour bits per pixel times the number of planes, as GetDeviceCaps reports for the whole
    // screen.
    int depth = 0;
    // Total free bytes on C:, taken from the third output of GetDiskFreeSpaceExW, not from the
    // space available to the caller.
    std::uint64_t freeOnC = 0;
};

// Reads each fact through the same system calls and registry keys setup uses, so a requirement
// derived from these values sits exactly at setup's own reading.
MachineFacts ReadMachine() {
    MachineFacts facts;
    MEMORYSTATUSEX memory{};
    // GlobalMemoryStatusEx requires dwLength to hold the structure size before the call.
    memory.dwLength = sizeof memory;
    GlobalMemoryStatusEx(&memory);
    facts.memory = memory.ullTotalPhys;
    // Probes CentralProcessor\0, \1, \2 and so on until the first subkey without a ~MHz value; for
    // example, four subkeys at 2400 give processorCount 4 and totalMhz 9600, and a gap in the
    // numbering would end the count there.
    for (int i = 0;; ++i) {
        const auto mhz = platform::ReadRegistryDword(
            HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\" + std::to_wstring(i),
            L"~MHz", RegistryView::View64);
        if (!mhz)
            break;
        ++facts.processorCount;
        facts.totalMhz += static_cast<int>(*mhz);
    }
    facts.width = GetSystemMetrics(SM_CXSCREEN);
    facts.height = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    // BITSPIXEL times PLANES gives the depth; for example, 32 bits on one plane gives 32.
    facts.depth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    ULARGE_INTEGER available, total, free;
    // The outputs are, in order, the bytes available to this caller, the total bytes and the total
    // free bytes; only the last one is kept.
    GetDiskFreeSpaceExW(L"C:\\", &available, &total, &free);
    facts.freeOnC = free.QuadPart;
    return facts;
}

// Turns integers into wide text for definition lines and expected reasons.
std::wstring Number(long long value) {
    return std::to_wstring(value);
}

// Builds a whole definition: PROGRAMINFO with the name, version 1.0 and any extra info lines, then
// the given PREREQUISITES lines, then an INSTALL section that copies a.txt into the program
// folder, which is why every test writes a.txt into its package.
std::vector<std::wstring> Package(const std::wstring& name, const std::vector<std::wstring>& prerequisites,
                                  const std::vector<std::wstring>& programInfo = {}) {
    std::vector<std::wstring> lines = {L"<PROGRAMINFO>", L"NAME:" + name, L"VERSION:1.0"};
    lines.insert(lines.end(), programInfo.begin(), programInfo.end());
    lines.insert(lines.end(), {L"</PROGRAMINFO>", L"<PREREQUISITES>"});
    lines.insert(lines.end(), prerequisites.begin(), prerequisites.end());
    lines.insert(lines.end(),
                 {L"</PREREQUISITES>", L"<INSTALL>", L"a.txt<TO><PROGRAMFOLDER>", L"</INSTALL>"});
    return lines;
}

// Removes any tree left at the path and returns the path without creating it, so a later
// FolderExists check reflects only this run.
std::wstring FreshFolder(const std::wstring& name) {
    const std::wstring folder = L"C:\\zev-e2e\\" + name;
    RemoveTree(folder);
    return folder;
}

TEST(Requirements, EachFailedRequirementEndsWithItsCodeAndReason) {
    const MachineFacts m = ReadMachine();
    // With no processor found, the CPU rows below would compare against zero, so the test stops
    // here.
    ASSERT_GT(m.processorCount, 0);
    const wchar_t separator = platform::LocaleDecimalSeparator();
    // Memory goes through the same size figure setup prints; the gigabyte assertion below lets
    // moreMemory be built in whole gigabytes.
    const SizeFigure memory = SnapMemory(SizeFigureOf(m.memory));
    ASSERT_EQ(memory.unit, L'G') << "a test machine has gigabytes";
    // Whole gigabytes plus one: for example, hundredths 1598 (15.98G) gives 1598 / 100 + 1 = 16,
    // so "16G", which is always above the measured figure.
    const std::wstring moreMemory = Number(static_cast<long long>(memory.hundredths / 100 + 1)) + L"G";
    // One requirement case: its definition lines, any extra switch, and the exit code and failure
    // text expected; "Checks Old Name" puts NOINSTALL in PROGRAMINFO instead of the prerequisites,
    // and each "more" value is the measured value plus one, so it fails by the smallest step.
    struct Row {
        const wchar_t* name;
        std::vector<std::wstring> prerequisites;
        std::vector<std::wstring> programInfo;
        // Appended to the command line as it stands, so a non-empty switch begins with its own
        // space.
        const wchar_t* extraSwitch;
        DWORD code;
        std::wstring reason;
        bool itanium = false; // the environment names an Itanium processor
    } rows[] = {
        {L"Checks Memory",
         {L"RAM:" + moreMemory},
         {},
         L"",
         31,
         L"Not enough memory (RAM). Your computer must have " + moreMemory +
             L"B of memory (RAM). Your computer only has " + SizeFigureText(memory, separator) +
             L"B of memory."},
        {L"Checks Speed",
         {L"CPU:" + Number(m.totalMhz + 1) + L"M"},
         {},
         L"",
         32,
         L"Not enough CPU speed. Your computer's CPU speed (total of all processors/cores) must be at "
         L"least " +
             Number(m.totalMhz + 1) + L" Mhz. Your computer's CPU speed is " + Number(m.totalMhz) + L" Mhz."},
        {L"Checks Count",
         {L"CPUCOUNT:" + Number(m.processorCount + 1)},
         {},
         L"",
         32,
         L"Not enough CPU cores/processors. You must have at least " + Number(m.processorCount + 1) +
             L". You only have " + Number(m.processorCount) + L"."},
        {L"Checks Resolution",
         {L"VIDEORES:" + Number(m.width) + L"x" + Number(m.height + 1)},
         {},
         L"",
         33,
         L"Display resolution inadequate. Your computer must have a display resolution of at least " +
             Number(m.width) + L"x" + Number(m.height + 1) + L". Your computer's display resolution is " +
             Number(m.width) + L"x" + Number(m.height) + L"."},
        {L"Checks Depth",
         {L"VIDEOBIT:" + Number(m.depth + 1)},
         {},
         L"",
         34,
         L"Display color depth inadequate. Your computer must have a display resolution with at least " +
             Number(m.depth + 1) + L" bits. Your computer's display resolution only has " + Number(m.depth) +
             L" bits."},
        {L"Checks Excluded",
         {L"NOINSTALLOS:XP,8"},
         {},
         L"",
         29,
         L"Your version of Windows is not supported."},
        {L"Checks Old Name", {}, {L"NOINSTALL:8"}, L"", 29, L"Your version of Windows is not supported."},
        {L"Checks XP64",
         {L"NOINSTALLOS:XPSP0"},
         {},
         L" /TESTXP64",
         29,
         L"Your version of Windows is not supported."},
        {L"Checks Itanium",
         {L"NOINSTALLOS:XP"},
         {},
         L"",
         29,
         L"Your version of Windows is not supported.",
         true},
    };
    // Each row gets its own package, a fresh install folder and a cleared failure text.
    for (const Row& row : rows) {
        // Narrows the wide name one character at a time, which keeps the trace readable for these
        // ASCII names.
        SCOPED_TRACE(std::string(row.name, row.name + wcslen(row.name)));
        TestPackage package(L"checks-requirement");
        package.CopySetup();
        package.WriteFile(L"a.txt", "a");
        package.WriteDefinition(Package(row.name, row.prerequisites, row.programInfo));
        const std::wstring folder = FreshFolder(L"ChecksRequirement");
        // Clears the failure text left by any earlier run, so ReturnErrorText reads only this
        // row's reason.
        DeleteReturnError();

        // Setup inherits the environment of this program.
        SetEnvironmentVariableW(L"PROCESSOR_ARCHITEW6432", row.itanium ? L"IA64" : nullptr);
        RunningProgram setup(package.SetupPath(), L"/SILENT /D=\"" + folder + L"\"" + row.extraSwitch,
                             package.Folder());
        // Removed right after the launch so that later rows and tests never see IA64.
        SetEnvironmentVariableW(L"PROCESSOR_ARCHITEW6432", nullptr);
        ASSERT_TRUE(setup.Started());

        // A silent run must fail without any window during the 30-second wait.
        EXPECT_FALSE(ShowedAWindow(setup, 30000));
        ASSERT_TRUE(setup.Wait(30000));
        EXPECT_EQ(setup.ExitCode(), row.code);
        EXPECT_EQ(ReturnErrorText(), row.reason);
        // A failed requirement stops before the install folder is created.
        EXPECT_FALSE(platform::FolderExists(folder));
    }
}

// 99999G is above any disk here, so the disk requirement always fails with code 14.
TEST(Requirements, DiskSpaceAboveTheFreeSpaceEndsWith14) {
    TestPackage package(L"checks-disk");
    package.CopySetup();
    package.WriteFile(L"a.txt", "a");
    package.WriteDefinition(Package(L"Checks Disk", {L"HD:99999G"}));
    const std::wstring folder = FreshFolder(L"ChecksDisk");
    DeleteReturnError();

    RunningProgram setup(package.SetupPath(), L"/SILENT /D=\"" + folder + L"\"", package.Folder());
    ASSERT_TRUE(setup.Started());

    EXPECT_FALSE(ShowedAWindow(setup, 30000));
    ASSERT_TRUE(setup.Wait(30000));
    EXPECT_EQ(setup.ExitCode(), 14u);
    // A missing reason becomes empty text, so the prefix assertion fails instead of value_or
    // throwing.
    const std::wstring reason = ReturnErrorText().value_or(L"");
    const std::wstring start =
        L"Not enough disk space to install. 99999GB of space is required, but your default drive only has ";
    ASSERT_EQ(reason.substr(0, start.size()), start);
    ASSERT_TRUE(EndsWith(reason, L"GB of space."));
    // The free space moves while other programs write; it was read within a few seconds of this one.
    const double reported = _wtof(reason.substr(start.size()).c_str());
    // Bytes to gigabytes by 1024 cubed, the unit the reason prints; the 0.5 tolerance absorbs
    // rounding and what other programs write in between.
    const double measured = static_cast<double>(ReadMachine().freeOnC) / (1024.0 * 1024.0 * 1024.0);
    EXPECT_NEAR(reported, measured, 0.5);
    EXPECT_FALSE(platform::FolderExists(folder));
}

TEST(Requirements, MetRequirementsLetTheInstallGoOn) {
    const MachineFacts m = ReadMachine();
    // The same size figure as the failing row, but written with '.' because the definition takes
    // that separator, while the printed reason uses the locale's separator.
    const SizeFigure memory = SnapMemory(SizeFigureOf(m.memory));
    TestPackage package(L"checks-met");
    package.CopySetup();
    package.WriteFile(L"a.txt", "a");
    // Every requirement exactly at what the machine has, and the running Windows (6.2) not excluded.
    package.WriteDefinition(Package(
        L"Checks Met",
        {L"RAM:" + SizeFigureText(memory, L'.'), L"CPU:" + Number(m.totalMhz) + L"M",
         L"CPUCOUNT:" + Number(m.processorCount), L"VIDEORES:" + Number(m.width) + L"x" + Number(m.height),
         L"VIDEOBIT:" + Number(m.depth), L"HD:1M", L"NOINSTALLOS:XP,VISTA,7,81,2012,8SP1", L"NOLIMITOS:1"}));
    const std::wstring folder = FreshFolder(L"ChecksMet");

    // Run waits up to 60 seconds and reports whether setup finished and its exit code.
    const RunResult result = package.Run(L"/SILENT /D=\"" + folder + L"\"", 60000);

    ASSERT_TRUE(result.finished);
    // On a failed run the streamed reason shows which requirement blocked the install.
    EXPECT_EQ(result.exitCode, 0u) << ReturnErrorText().value_or(L"");
    EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"a.txt")));
}

// Every requirement here fails and the prerequisite has a check program, so an install and a
// missing marker prove that /bypasschecks skipped both.
TEST(Requirements, BypassChecksSkipsRequirementsAndPrerequisites) {
    TestPackage package(L"checks-bypass");
    package.CopySetup();
    package.WriteFile(L"a.txt", "a");
    // The checker fixture must sit in the package, where RUNCHECKEXE:\checker.exe resolves it.
    ASSERT_TRUE(PlaceFixture(L"checker.exe", package.Path(L"checker.exe")));
    package.WriteDefinition(
        Package(L"Checks Bypass", {L"RAM:99999G", L"CPU:99999G", L"CPUCOUNT:999", L"NOINSTALLOS:8",
                                   L"CUSTOMPREREQUISITE:Marker", L"RUNCHECKEXE:\\checker.exe extra:ran",
                                   L"/CUSTOMPREREQUISITE"}));
    const std::wstring folder = FreshFolder(L"ChecksBypass");
    // The check program leaves this file when it runs (its prerequisite does not read it).
    const std::wstring marker = JoinPath(TempFolder(), L"zevsetup-ret2.dat");
    // Deleted first, so finding it after the run can only mean the check program ran during this
    // run.
    platform::DeleteFilePath(marker);

    const RunResult result = package.Run(L"/SILENT /bypasschecks /D=\"" + folder + L"\"", 60000);

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"a.txt")));
    // The streamed text is shown only when the marker exists.
    EXPECT_FALSE(platform::FileExists(marker)) << "the prerequisite's check program ran";
}

// With no switches, the failed memory requirement is shown in a Notice window, and pressing OK
// ends with the same code 31 that a silent run returns.
TEST(RequirementNotice, MemoryNoticeInAnInteractiveRun) {
    TestPackage package(L"checks-notice");
    package.CopySetup();
    package.WriteFile(L"a.txt", "a");
    package.WriteDefinition(Package(L"Checks Notice", {L"RAM:99999G"}));
    RunningProgram setup(package.SetupPath(), L"", package.Folder());
    ASSERT_TRUE(setup.Started());

    HWND notice = WaitForWindow(setup.ProcessId(), L"Notice");
    ASSERT_NE(notice, nullptr);
    Screenshot(notice, L"checks-memory-notice");
    // Only the start of the text is checked, because the rest holds this machine's memory.
    const std::wstring text = StaticTexts(notice);
    EXPECT_NE(
        text.find(L"Error: To install this program, your computer must have 99999GB of memory (RAM). Your "
                  L"computer only has "),
        std::wstring::npos)
        << std::string(text.begin(), text.end());
    ASSERT_TRUE(PressButton(notice, L"OK"));
    ASSERT_TRUE(setup.Wait(20000));
    EXPECT_EQ(setup.ExitCode(), 31u);
}

// The lines of the log's prerequisite results, one block per prerequisite.
std::vector<std::vector<std::wstring>> PrerequisiteResults(const std::vector<std::wstring>& lines) {
    // One vector of lines per prerequisite, in the order they appear in the log.
    std::vector<std::vector<std::wstring>> blocks;
    // Without the results header the function returns no blocks, which makes the caller's count
    // assertion fail.
    auto it = std::find(lines.begin(), lines.end(), L"**CUSTOM PREREQUISITE CHECK RESULTS**");
    if (it == lines.end())
        return blocks;
    // Walks on until the next line that starts with '*', the next section header; each blank line
    // opens a new block, and text before the first blank line is dropped. For example, header,
    // blank, "Checking A", mode, blank, "Checking B", blank, "*DLL INFORMATION*" gives [A, mode],
    // [B] and one empty block.
    for (++it; it != lines.end() && (it->empty() || it->front() != L'*'); ++it) {
        if (it->empty())
            blocks.emplace_back();
        else if (!blocks.empty())
            blocks.back().push_back(*it);
    }
    // A trailing blank line leaves an empty block; removing it makes the count match the number of
    // prerequisites.
    while (!blocks.empty() && blocks.back().empty())
        blocks.pop_back();
    return blocks;
}

// Test key under HKEY_LOCAL_MACHINE, cleared in both registry views before and after the test.
constexpr wchar_t kTestKey[] = L"Software\\ZEVChecksTest";

TEST(Prerequisites, DiagnosticRunShowsEveryResult) {
    TestPackage package(L"checks-prerequisites");
    package.CopySetup();
    package.WriteFile(L"a.txt", "a");
    package.WriteFile(L"present.txt", "here");
    for (const wchar_t* fixture :
         {L"comp_1_0.dll", L"comp_1_9.dll", L"comp_1_10.dll", L"comp_2_0.dll", L"checker.exe"})
        ASSERT_TRUE(PlaceFixture(fixture, package.Path(fixture)));
    const std::wstring pkg = package.Folder();
    wchar_t systemBuffer[MAX_PATH];
    // GetSystemDirectoryW returns the length it wrote, used here as the string length.
    const std::wstring system(systemBuffer, GetSystemDirectoryW(systemBuffer, MAX_PATH));

    // Both views are cleared so values left by an earlier run cannot change any registry block.
    platform::DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestKey, RegistryView::View64);
    platform::DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestKey, RegistryView::View32);
    const std::wstring key = kTestKey;
    // Version 4.6 exists only in the 64-bit view, so the 64-bit block passes and the 32-bit block
    // fails with code 2.
    ASSERT_TRUE(
        platform::WriteRegistryString(HKEY_LOCAL_MACHINE, key, L"Version", RegistryView::View64, L"4.6"));
    // Old\Version 5.0 exists only in the 32-bit view, so the block without a view fails in 64-bit
    // and then passes in 32-bit.
    ASSERT_TRUE(platform::WriteRegistryString(HKEY_LOCAL_MACHINE, key + L"\\Old", L"Version",
                                              RegistryView::View32, L"5.0"));
    // Only v4.1 exists under Runtime, so [ORGREATER] from v3.5 misses v3.5 and finds v4.1.
    ASSERT_TRUE(
        platform::CreateRegistryKey(HKEY_LOCAL_MACHINE, key + L"\\Runtime\\v4.1", RegistryView::View64));
    // A failure file left by an earlier run that ended before reading it.
    const std::wstring stale = JoinPath(TempFolder(), L"zevsetup-ret1.dat");
    // Expected to be gone after the run (checked near the end of the test).
    platform::WriteFileBytes(stale, "stale reason\r\n");

    // The registry lines name the full root, as the log repeats it.
    const std::wstring hklm = L"HKEY_LOCAL_MACHINE\\" + key;
    // Name, definition lines and expected log of one prerequisite; in the expected logs an AND
    // block ends at its first failed check and an OR block at its first passed one, so the later
    // lines of those blocks never reach the log.
    struct Block {
        std::wstring name;
        std::vector<std::wstring> lines;
        // The first two lines of each log block, "Checking" plus the name and the mode line, are
        // added in the comparison loop.
        std::vector<std::wstring> log; // after the name and mode lines
    } blocks[] = {
        {L"Check program passes",
         {L"RUNCHECKEXE:\\checker.exe exit:0"},
         {L"Success on RunCheckEXE: '" + pkg +
              L"\\checker.exe exit:0'. It reported that its checks passed. [Exit Code: 0]",
          L"Prerequisite passed."}},
        {L"Check program fails",
         {L"RUNCHECKEXE:\\checker.exe \"fail:too old\" exit:5"},
         {L"Failed RunCheckEXE: '" + pkg +
              L"\\checker.exe \"fail:too old\" exit:5'. It reported that its checks failed. Specific reason: "
              L"too old [Exit Code: 5]",
          L"Prerequisite failed."}},
        {L"File present",
         {L"FILE:" + pkg + L"\\present.txt"},
         {L"Successful file check on '" + pkg + L"\\present.txt'. The file did exist.",
          L"Prerequisite passed."}},
        {L"File absent",
         {L"FILE:" + pkg + L"\\absent.txt"},
         {L"Failed file check on '" + pkg + L"\\absent.txt'. File could not be found / does not exist.",
          L"Prerequisite failed."}},
        {L"Version at least",
         {L"FILE:" + pkg + L"\\comp_2_0.dll>=2.0"},
         {L"Successful file check on '" + pkg +
              L"\\comp_2_0.dll'. Its reported version was '2.0.0.0' and needed to have a version of at least "
              L"'2.0'",
          L"Prerequisite passed."}},
        {L"Version not equal",
         {L"FILE:" + pkg + L"\\comp_2_0.dll!=2.0"},
         {L"Failed file check on '" + pkg +
              L"\\comp_2_0.dll'. Its reported version was '2.0.0.0' but needed to NOT have a version of "
              L"'2.0'",
          L"Prerequisite failed."}},
        {L"Wildcard",
         {L"FILE:" + pkg + L"\\*comp_1*.dll>=1.9"},
         // The last name in name order: comp_1_9 after comp_1_10.
         {L"Successful file check on '" + pkg +
              L"\\comp_1_9.dll'. Its reported version was '1.9.0.0' and needed to have a version of at least "
              L"'1.9'",
          L"Prerequisite passed."}},
        {L"System folder",
         {L"FILE:<SYSTEMFOLDER>\\kernel32.dll"},
         {L"32-bit system folder will be used. (Line: " + system + L"\\kernel32.dll)",
          L"Failed file check on '" + system + L"\\kernel32.dll'. File could not be found / does not exist.",
          L"Attempting re-try of file condition in 64-bit system folder.",
          L"64-bit filesystem redirection is off.",
          L"Successful file check on '" + system + L"\\kernel32.dll'. The file did exist.",
          L"64-bit filesystem redirection is on.", L"Prerequisite passed."}},
        {L"Registry 64-bit view",
         {L"REGISTRYVIEW:1", L"REGISTRY:" + hklm + L"<VALUE>Version<IF>>=4.5"},
         {L"Setting registry view to 64-bit.",
          L"Success on registry value: 'Version' in '" + hklm +
              L"'. The content of this value was '4.6' and needed to be greater than or equal to '4.5'",
          L"Prerequisite passed."}},
        {L"Registry 32-bit view",
         {L"REGISTRYVIEW:2", L"REGISTRY:" + hklm + L"<VALUE>Version"},
         {L"Setting registry view to 32-bit.",
          L"Failed on registry value: 'Version' in '" + hklm +
              L"'. The value does not exist. The function return code was '2'",
          L"Prerequisite failed."}},
        {L"Registry both views",
         {L"REGISTRY:" + hklm + L"\\Old<VALUE>Version<IF>=5.0"},
         {L"Setting registry view to 64-bit.",
          L"Failed on registry value: 'Version' in '" + hklm +
              L"\\Old'. The value does not exist. The function return code was '2'",
          L"Setting registry view to 32-bit.",
          L"Success on registry value: 'Version' in '" + hklm +
              L"\\Old'. The content of this value was '5.0' and needed to be '5.0'",
          L"Prerequisite passed."}},
        {L"Or greater",
         {L"REGISTRYVIEW:1", L"REGISTRY:" + hklm + L"\\Runtime\\v3.5[ORGREATER]"},
         {L"Setting registry view to 64-bit.",
          L"[ORGREATER] found for: '" + hklm + L"\\Runtime\\v3.5[ORGREATER]'.",
          L"Checking possible key: '" + hklm + L"\\Runtime\\v3.5'. The key does not exist.",
          L"Now checking up to: '" + hklm + L"\\Runtime\\v22.25'.",
          L"Checking possible key: '" + hklm + L"\\Runtime\\v4.1'. The key DOES exist.",
          L"Success on registry key: '" + hklm + L"\\Runtime\\v3.5[ORGREATER]'. The key does exist.",
          L"Prerequisite passed."}},
        {L"OR mode",
         {L"MODETOUSE:1", L"RUNCHECKEXE:\\checker.exe fail:no exit:1", L"FILE:" + pkg + L"\\absent.txt",
          L"FILE:" + pkg + L"\\present.txt", L"FILE:" + pkg + L"\\never.txt"},
         {L"Failed RunCheckEXE: '" + pkg +
              L"\\checker.exe fail:no exit:1'. It reported that its checks failed. Specific reason: no [Exit "
              L"Code: 1]",
          L"Failed file check on '" + pkg + L"\\absent.txt'. File could not be found / does not exist.",
          L"Successful file check on '" + pkg + L"\\present.txt'. The file did exist.",
          L"Prerequisite passed."}},
        {L"AND mode",
         {L"FILE:" + pkg + L"\\present.txt", L"FILE:" + pkg + L"\\absent.txt",
          L"FILE:" + pkg + L"\\present.txt", L"REGISTRY:" + hklm},
         {L"Successful file check on '" + pkg + L"\\present.txt'. The file did exist.",
          L"Failed file check on '" + pkg + L"\\absent.txt'. File could not be found / does not exist.",
          L"Prerequisite failed."}},
        {L"Requires and conditions",
         {L"REQUIRES:File present", L"IFCONDITION:OS-XP,OS-VISTA", L"FILE:" + pkg + L"\\absent.txt",
          L"/IFCONDITION", L"IFCONDITION:OS-8", L"FILE:" + pkg + L"\\present.txt", L"/IFCONDITION"},
         {L"Successful file check on '" + pkg + L"\\present.txt'. The file did exist.",
          L"Prerequisite passed."}},
    };
    // The failing RAM requirement comes first; each block is then wrapped in its
    // CUSTOMPREREQUISITE and /CUSTOMPREREQUISITE lines.
    std::vector<std::wstring> prerequisites = {L"RAM:99999G"};
    for (const Block& block : blocks) {
        prerequisites.push_back(L"CUSTOMPREREQUISITE:" + block.name);
        prerequisites.insert(prerequisites.end(), block.lines.begin(), block.lines.end());
        prerequisites.push_back(L"/CUSTOMPREREQUISITE");
    }
    package.WriteDefinition(Package(L"Checks Prerequisites", prerequisites));
    // Deleted so the lines read after the run come from this run only.
    platform::DeleteFilePath(LogPath(L"Checks Prerequisites"));

    // A diagnostic run goes past the failed memory requirement and installs nothing.
    const RunResult result = package.Run(L"/diag", 60000);

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    const std::vector<std::wstring> lines = LogLines(LogPath(L"Checks Prerequisites"));
    // InOrder requires these four section markers in this order, with the results between the
    // diagnostic header and the DLL section.
    EXPECT_TRUE(InOrder(lines, {L"***DIAGNOSTIC MODE***", L"**CUSTOM PREREQUISITE CHECK RESULTS**",
                                L"*DLL INFORMATION*", L"END DIAGNOSTIC MODE LOG FILE"}));
    const std::vector<std::vector<std::wstring>> results = PrerequisiteResults(lines);
    // One result block per Block, in definition order, so index i pairs each log block with its
    // expectations.
    ASSERT_EQ(results.size(), std::size(blocks));
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Block& block = blocks[i];
        SCOPED_TRACE(std::string(block.name.begin(), block.name.end()));
        // Only the "OR mode" block sets MODETOUSE:1, so every other block expects the AND line.
        std::vector<std::wstring> expected = {
            L"Checking " + block.name, block.name == L"OR mode"
                                           ? L"At least 1 check must be successful for this prerequisite to "
                                             L"pass (OR mode)."
                                           : L"All checks must be successful for this prerequisite to pass "
                                             L"(AND mode)."};
        expected.insert(expected.end(), block.log.begin(), block.log.end());
        EXPECT_EQ(results[i], expected);
    }
    // Setup removed the stale failure file written before the run.
    EXPECT_FALSE(platform::FileExists(stale));
    EXPECT_FALSE(platform::FolderExists(L"C:\\zev-e2e\\ChecksPrerequisites"));
    // Both views are cleared again so the key does not outlive the test.
    platform::DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestKey, RegistryView::View64);
    platform::DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestKey, RegistryView::View32);
}

// The block is never closed, so the definition is rejected with code 2 before any check runs.
TEST(Prerequisites, BlockWithoutItsClosingLineEndsWith2) {
    TestPackage package(L"checks-unclosed");
    package.CopySetup();
    package.WriteFile(L"a.txt", "a");
    package.WriteDefinition(Package(L"Checks Unclosed", {L"CUSTOMPREREQUISITE:Open", L"FILE:C:\\x.dll"}));
    // Cleared so the comparison below reads only this run's failure text.
    DeleteReturnError();

    const RunResult result = package.Run(L"/SILENT", 30000);

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 2u);
    EXPECT_EQ(ReturnErrorText(),
              L"ZEVSET.DAT ERROR: You are missing a closing /CUSTOMPREREQUISITE line in the <PREREQUISITES> "
              L"section.");
}

} // namespace
} // namespace zev::test
