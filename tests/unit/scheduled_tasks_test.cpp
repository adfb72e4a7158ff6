/*
 * Unit tests, built on GoogleTest, for the task scheduling code. They cover reading "Key:Value"
 * text blocks into create, delete and run requests, turning date expressions into timestamps,
 * classifying deletions, building task XML and registration settings, and creating helper tasks
 * for links marked noUac. They also cover writing uninstall records and parsing the intermediary's
 * command line. The tests follow the program's own data path: ReadTaskBlock output feeds TaskXml
 * and RegistrationFor, and AddNoUacHelperItems emits block text that is read back.
 * RetargetNoUacLink then points links at the intermediary, whose arguments
 * ParseIntermediaryArguments decodes.
 */
#include <gtest/gtest.h>

#include "core/text.h"
#include "intermediary_command_line.h"
#include "system/no_uac_tasks.h"
#include "system/task_definition.h"
#include "system/task_records.h"
#include "system/task_xml.h"

namespace zev {
namespace {

// Fixed clock for every relative time (NOW+n, T-times), so expected strings do not depend on the
// real date.
const LocalDateTime kNow{2026, 12, 13, 14, 30, 15};

// Pairs the clock with the account that "CURRENT USER" resolves to, which is why user fields below
// expect PC\pat.
TaskBlockContext Context(LocalDateTime now = kNow) {
    return {now, L"PC\\pat"};
}

// Puts CRLF before each line, not after, so {"A","B"} gives "\r\nA\r\nB" and the text starts with
// a line break.
std::wstring Block(std::initializer_list<const wchar_t*> lines) {
    std::wstring text;
    for (const wchar_t* line : lines)
        text += std::wstring(L"\r\n") + line;
    return text;
}

// EXPECT_TRUE records a parse failure without stopping the test, and the empty definition returned
// then makes the caller's field checks fail instead of dereferencing an empty optional.
TaskDefinition Create(std::initializer_list<const wchar_t*> lines, LocalDateTime now = kNow) {
    auto block = ReadTaskBlock(TaskBlockKind::Create, Block(lines), Context(now));
    EXPECT_TRUE(block.has_value());
    return block ? block->create : TaskDefinition{};
}

// A bare NOW+n adds minutes (14:30:15 + 5 = 14:35:15; 1440 is one day), carrying into day, month
// and year, with 2028 as a leap year. When followed by a T-time the number counts days instead:
// Dec 28 + 7 = Jan 4 at 03:00. A T-time earlier than now moves to tomorrow. A time with a zone
// offset moves to tomorrow even though 18:00 is later than 14:30. An empty value means now.
TEST(TaskDateTime, NowPlusMinutesRollsOverDaysMonthsAndYears) {
    const struct {
        LocalDateTime now;
        const wchar_t* value;
        const wchar_t* expected;
    } cases[] = {
        {kNow, L"NOW+5", L"2026-12-13T14:35:15"},
        {kNow, L"NOW+0", L"2026-12-13T14:30:15"},
        {{2026, 12, 13, 23, 58, 0}, L"NOW+5", L"2026-12-14T00:03:00"},
        {{2026, 1, 31, 23, 30, 0}, L"NOW+45", L"2026-02-01T00:15:00"},
        {{2028, 2, 28, 23, 59, 0}, L"NOW+1", L"2028-02-29T00:00:00"},
        {{2026, 12, 31, 22, 0, 0}, L"NOW+1440", L"2027-01-01T22:00:00"},
        {{2026, 12, 31, 23, 50, 0}, L"NOWTNOW+20", L"2027-01-01T00:10:00"},
        {kNow, L"2025-03-01T08:30:00", L"2025-03-01T08:30:00"},
        {kNow, L"10:00:00", L"2026-12-13T10:00:00"},  // no "T": today, even when past
        {kNow, L"T03:00:00", L"2026-12-14T03:00:00"}, // past today: tomorrow
        {kNow, L"T18:00", L"2026-12-13T18:00:00"},
        {kNow, L"NOW+7T03:00:00", L"2026-12-20T03:00:00"},
        {{2026, 12, 28, 9, 0, 0}, L"NOW+7T03:00:00", L"2027-01-04T03:00:00"},
        {kNow, L"T18:00:00+02:00", L"2026-12-14T18:00:00+02:00"}, // a zone: tomorrow
        {kNow, L"2025-03-01T08:30:00-05:00", L"2025-03-01T08:30:00-05:00"},
        {kNow, L"", L"2026-12-13T14:30:15"},
    };
    // value_or turns a failed conversion into "(none)" so the mismatch is readable, and streaming
    // the input names the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(ToTaskDateTime(c.value, c.now).value_or(L"(none)"), c.expected) << c.value;
    // An hour out of range, a date that does not exist, a plain word and a wrong separator must
    // each yield no value.
    for (const wchar_t* bad : {L"25:00:00", L"2025-02-30T08:00:00", L"soon", L"T8.30"})
        EXPECT_FALSE(ToTaskDateTime(bad, kNow).has_value()) << bad;
}

// Mixes symbolic names in any letter case, comma lists with spaces, a line without a colon and an
// unknown key. The last two are skipped without failing the block.
TEST(TaskBlock, SymbolicNamesListsAndDefaults) {
    const TaskDefinition d = Create({
        L"TaskName: \"Nightly Backup\"",
        L"TaskDesc:",
        L"ActionType:TASK_ACTION_EXEC",
        L"LogonType: task_logon_s4u",
        L"TriggerType:TASK_TRIGGER_WEEKLY",
        L"TriggerDaysOfWeek:MONDAY, FRIDAY",
        L"TriggerDaysOfMonth:DAY_1,DAY_31",
        L"TriggerMonthsOfYear:JANUARY,DECEMBER",
        L"Priority:THREAD_PRIORITY_NORMAL",
        L"Hidden:True",
        L"RunElevated:1",
        L"no separator here",
        L"SomeOtherKey:whatever",
    });
    // Surrounding quotes are removed from values.
    EXPECT_EQ(d.TaskName, L"Nightly Backup");
    // A key with nothing after the colon gives an empty string, not a failure.
    EXPECT_EQ(d.TaskDesc, L"");
    EXPECT_EQ(d.LogonType, 2);
    EXPECT_EQ(d.TriggerType, 3);
    // Day bits start with Sunday as 1 (see TaskName:SUNDAY below), so Monday 2 + Friday 32 = 34.
    EXPECT_EQ(d.TriggerDaysOfWeek, 34);
    // DAY_n sets bit n-1, so DAY_31 lands on bit 30.
    EXPECT_EQ(d.TriggerDaysOfMonth, 1 | (1 << 30));
    // January is bit 0 and December bit 11: 1 + 2048 = 2049.
    EXPECT_EQ(d.TriggerMonthsOfYear, 2049);
    EXPECT_EQ(d.Priority, 5);
    // Both "True" and "1" read as true.
    EXPECT_TRUE(d.Hidden);
    EXPECT_TRUE(d.RunElevated);
    // Not set in the block, so 2 is the default the definition starts with.
    EXPECT_EQ(d.MultipleInstances, 2);
    // A symbolic name is replaced whatever the key.
    EXPECT_EQ(Create({L"TaskName:SUNDAY"}).TaskName, L"1");
    // "CURRENT USER" stands for the account the context names.
    EXPECT_EQ(Create({L"UserId:Current User"}).UserId, L"PC\\pat");
    EXPECT_EQ(Create({L"TriggerUserId:CURRENT USER"}).TriggerUserId, L"PC\\pat");
}

// A value that cannot be converted fails a Create block, while other block kinds tolerate it.
TEST(TaskBlock, ValuesThatCannotBeConvertedFailTheCreateBlockOnly) {
    // Each bad line is paired with a valid TaskName, so the failure comes from that line alone.
    for (const wchar_t* line : {L"Hidden:maybe", L"TriggerStateChange:TASK_SESSION_LOCKED", L"Priority:40000",
                                L"TriggerStartTime:tomorrow"})
        EXPECT_FALSE(ReadTaskBlock(TaskBlockKind::Create, Block({L"TaskName:x", line}), Context())) << line;
    // A plain number is accepted for TriggerType even outside the named types, unlike the
    // out-of-range Priority above.
    EXPECT_TRUE(ReadTaskBlock(TaskBlockKind::Create, Block({L"TriggerType:70000"}), Context()));
    // An Unknown block kind fails whatever it contains.
    EXPECT_FALSE(ReadTaskBlock(TaskBlockKind::Unknown, Block({L"TaskName:x"}), Context()));

    // In a Delete block an unreadable NoStop leaves the field false instead of rejecting the
    // block.
    const auto remove =
        ReadTaskBlock(TaskBlockKind::Delete,
                      Block({L"TaskName:Old", L"TaskFolder:\\Vendor", L"NoStop:perhaps"}), Context());
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->remove.TaskName, L"Old");
    EXPECT_EQ(remove->remove.TaskFolder, L"\\Vendor");
    EXPECT_FALSE(remove->remove.NoStop);

    const auto run = ReadTaskBlock(
        TaskBlockKind::Run,
        Block({L"TaskName:Go", L"ExtraFlags:TASK_RUN_AS_SELF, TASK_RUN_IGNORE_CONSTRAINTS", L"SessionID:x"}),
        Context());
    ASSERT_TRUE(run);
    // Flag lists are OR'ed together, and the two names here combine to 3.
    EXPECT_EQ(run->run.ExtraFlags, 3);
    // An unreadable SessionID becomes -99 rather than a failure.
    EXPECT_EQ(run->run.SessionID, -99);
    // With no TaskFolder given, the run request targets the root folder.
    EXPECT_EQ(run->run.TaskFolder, L"\\");
}

// Refused covers the platform's own folder tree (matched in any case, subfolders included) and
// wildcards on the root, where an empty folder counts as the root. Otherwise *.* clears one
// folder, *.*<RECURSIVE> (any case, spaces trimmed) clears a tree, and a plain name removes one
// task.
TEST(TaskBlock, DeletionRules) {
    const struct {
        const wchar_t* name;
        const wchar_t* folder;
        TaskDeletionKind kind;
    } cases[] = {
        {L"*.*<RECURSIVE>", L"\\Microsoft\\Windows", TaskDeletionKind::Refused},
        {L"Updater", L"\\microsoft\\Windows\\Defrag", TaskDeletionKind::Refused},
        {L"*.*", L"\\", TaskDeletionKind::Refused},
        {L"*.*<recursive>", L"", TaskDeletionKind::Refused},
        {L" *.*<RECURSIVE> ", L"\\Vendor", TaskDeletionKind::FolderTree},
        {L"*.*", L"\\Vendor\\App", TaskDeletionKind::WholeFolder},
        {L"Nightly", L"\\", TaskDeletionKind::OneTask},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyTaskDeletion(c.name, c.folder), c.kind) << c.name << L" in " << c.folder;
}

TEST(TaskBlock, WorkingFolderAndFolderPaths) {
    // The folder is the path up to the executable's last backslash, and spaces in it are kept.
    EXPECT_EQ(TaskWorkingFolder(L"C:\\App Dir\\run.exe"), L"C:\\App Dir");
    // Backslashes inside the arguments after the executable are not used for the folder.
    EXPECT_EQ(TaskWorkingFolder(L"C:\\App\\run.exe -x C:\\data\\y"), L"C:\\App");
    // With no backslash the input comes back unchanged.
    EXPECT_EQ(TaskWorkingFolder(L"run.exe"), L"run.exe");
    // An empty folder means the root.
    EXPECT_EQ(TaskFolderPath(L""), L"\\");
    // A leading backslash is added and a trailing one dropped.
    EXPECT_EQ(TaskFolderPath(L"Vendor\\App\\"), L"\\Vendor\\App");
    // Lists the folder and then each parent, deepest first, without the root, so the root alone
    // gives an empty chain.
    EXPECT_EQ(TaskFolderChain(L"\\A\\B"), (std::vector<std::wstring>{L"\\A\\B", L"\\A"}));
    EXPECT_TRUE(TaskFolderChain(L"\\").empty());
}

TEST(TaskXml, ElevatedHelperTask) {
    TaskDefinition d = Create({
        L"TaskName:Run & \"Go\" 100%",
        L"TaskDesc:Starts <it>",
        L"TaskFolder:\\Écrire",
        L"ActionEXE:C:\\Program Files\\Écrire\\app.exe",
        L"ActionEXEArgs:-open \"%1\"",
        L"ExecutionTimeLimit:PT0S",
        L"MultipleInstances:0",
        L"LogonType:TASK_LOGON_INTERACTIVE_TOKEN",
        L"Hidden:True",
        L"RunElevated:True",
        L"NoBatteryStart:False",
    });
    // The first value becomes the id suffix (Principal "P..." and Actions Context). The second is
    // the author used when the block has no TaskAuthor.
    TaskXmlOptions options{L"20261213-1430", L"setup"};
    // Shows escaping of &, < and > in text, quotes removed from the name by block reading, %1
    // passed through, and a working directory derived from ActionEXE. HighestAvailable comes from
    // RunElevated.
    const std::wstring expected = LR"(<?xml version="1.0" encoding="UTF-16"?>
<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">
  <RegistrationInfo>
    <Author>setup</Author>
    <Description>Starts &lt;it&gt;</Description>
  </RegistrationInfo>
  <Principals>
    <Principal id="P20261213-1430">
      <LogonType>InteractiveToken</LogonType>
      <DisplayName>Run &amp; Go 100%</DisplayName>
      <RunLevel>HighestAvailable</RunLevel>
    </Principal>
  </Principals>
  <Settings>
    <AllowStartOnDemand>true</AllowStartOnDemand>
    <MultipleInstancesPolicy>Parallel</MultipleInstancesPolicy>
    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>
    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>
    <AllowHardTerminate>true</AllowHardTerminate>
    <StartWhenAvailable>false</StartWhenAvailable>
    <RunOnlyIfNetworkAvailable>false</RunOnlyIfNetworkAvailable>
    <IdleSettings>
      <StopOnIdleEnd>false</StopOnIdleEnd>
      <RestartOnIdle>false</RestartOnIdle>
    </IdleSettings>
    <Enabled>true</Enabled>
    <Hidden>true</Hidden>
    <RunOnlyIfIdle>false</RunOnlyIfIdle>
    <WakeToRun>false</WakeToRun>
    <ExecutionTimeLimit>PT0S</ExecutionTimeLimit>
    <Priority>7</Priority>
  </Settings>
  <Actions Context="P20261213-1430">
    <Exec>
      <Command>C:\Program Files\Écrire\app.exe</Command>
      <Arguments>-open %1</Arguments>
      <WorkingDirectory>C:\Program Files\Écrire</WorkingDirectory>
    </Exec>
  </Actions>
</Task>
)";
    // The expected text is written with LF and converted to CRLF, the line ending TaskXml emits.
    EXPECT_EQ(TaskXml(d, options), ReplaceAllNoCase(expected, L"\n", L"\r\n"));
    // The retry at the normal run level and the registration without durations.
    options.runElevated = false;
    options.withDurations = false;
    const std::wstring plain = TaskXml(d, options);
    EXPECT_EQ(plain.find(L"RunLevel"), std::wstring::npos);
    EXPECT_EQ(plain.find(L"ExecutionTimeLimit"), std::wstring::npos);
    // An interactive-token logon registers with logon type 3 and passes neither account nor
    // password.
    const TaskRegistration registration = RegistrationFor(d);
    EXPECT_TRUE(registration.registers);
    EXPECT_FALSE(registration.passAccount);
    EXPECT_FALSE(registration.passPassword);
    EXPECT_EQ(registration.logonType, 3);
}

TEST(TaskXml, TriggersPrincipalAndSettings) {
    const TaskDefinition monthly = Create({
        L"TaskName:Monthly",
        L"TriggerType:TASK_TRIGGER_MONTHLY",
        L"TriggerStartTime:2027-01-01T04:00:00",
        L"TriggerDaysOfMonth:DAY_1, DAY_15",
        L"TriggerRunOnLastDayOfMonth:True",
        L"TriggerRepeatInterval:PT1H",
        L"TriggerRepeatDuration:PT6H",
        L"TriggerDelay:PT5M",
        L"UserId:CURRENT USER",
        L"LogonType:TASK_LOGON_PASSWORD",
        L"PW:secret",
        L"RestartCount:3",
        L"RestartInterval:PT10M",
        L"RunOnlyIfNetworkAvail:True",
        L"NetworkName:Office",
        L"Priority:0",
    });
    // Both this definition and the one above produce Priority 7, even though this block sets
    // Priority:0.
    const std::wstring xml = TaskXml(monthly, {L"20261213-1430", L"setup"});
    // TriggerRunOnLastDayOfMonth appends a "Last" day after the listed ones. The months written
    // are January and December, even though the block lists no months.
    const wchar_t* parts[] = {
        L"<CalendarTrigger id=\"T20261213-1430\">\r\n"
        L"      <Repetition>\r\n"
        L"        <Interval>PT1H</Interval>\r\n"
        L"        <Duration>PT6H</Duration>\r\n"
        L"        <StopAtDurationEnd>false</StopAtDurationEnd>\r\n"
        L"      </Repetition>\r\n"
        L"      <StartBoundary>2027-01-01T04:00:00</StartBoundary>\r\n"
        L"      <Enabled>true</Enabled>\r\n"
        L"      <RandomDelay>PT5M</RandomDelay>\r\n"
        L"      <ScheduleByMonth>\r\n"
        L"        <DaysOfMonth>\r\n"
        L"          <Day>1</Day>\r\n"
        L"          <Day>15</Day>\r\n"
        L"          <Day>Last</Day>\r\n"
        L"        </DaysOfMonth>\r\n"
        L"        <Months>\r\n"
        L"          <January>\r\n",
        L"          <December>\r\n          </December>\r\n        </Months>",
        L"<UserId>PC\\pat</UserId>\r\n      <LogonType>Password</LogonType>",
        L"<RestartOnFailure>\r\n      <Interval>PT10M</Interval>\r\n      <Count>3</Count>",
        L"<NetworkSettings>\r\n      <Name>Office</Name>\r\n    </NetworkSettings>",
        L"<Priority>7</Priority>",
    };
    // Checks pieces by search instead of the whole text, so unrelated elements can change freely.
    for (const wchar_t* part : parts)
        EXPECT_NE(xml.find(part), std::wstring::npos) << part;
    // The PW value must reach only the registration and never the XML.
    EXPECT_EQ(xml.find(L"secret"), std::wstring::npos) << "the password goes to the registration only";
    // ActionType 3 is not a type the XML writer handles, so the whole Actions element is left out.
    EXPECT_EQ(TaskXml(Create({L"ActionType:3"}), {L"x", L"setup"}).find(L"<Actions"), std::wstring::npos)
        << "an action type outside the list adds no action";

    // A password logon passes both the resolved account and the password to registration.
    const TaskRegistration registration = RegistrationFor(monthly);
    EXPECT_TRUE(registration.passAccount && registration.passPassword);
    EXPECT_EQ(registration.account, L"PC\\pat");

    // Each case pairs a block with one fragment its XML must contain, covering each trigger kind,
    // message and mail actions, and group principals. It also checks that the "nodefine" working
    // directory writes no WorkingDirectory element and that TaskAuthor overrides the default
    // author.
    const struct {
        std::initializer_list<const wchar_t*> block;
        const wchar_t* part;
    } cases[] = {
        {{L"TriggerType:2", L"TriggerStartTime:T05:00:00"},
         L"<ScheduleByDay>\r\n        <DaysInterval>1</DaysInterval>"},
        {{L"TriggerType:3", L"TriggerDaysOfWeek:MONDAY,FRIDAY"},
         L"<WeeksInterval>1</WeeksInterval>\r\n        <DaysOfWeek>\r\n          <Monday>\r\n          "
         L"</Monday>\r\n"
         L"          <Friday>"},
        {{L"TriggerType:5", L"TriggerWeeksOfMonth:WEEK_2", L"TriggerRunOnLastWeekOfMonth:1"},
         L"<Weeks>\r\n          <Week>2</Week>\r\n          <Week>Last</Week>"},
        {{L"TriggerType:TASK_TRIGGER_LOGON", L"TriggerUserId:CURRENT USER", L"TriggerDelay:PT30S"},
         L"<Enabled>true</Enabled>\r\n      <UserId>PC\\pat</UserId>\r\n      <Delay>PT30S</Delay>"},
        {{L"TriggerType:11", L"TriggerStateChange:TASK_SESSION_UNLOCK"},
         L"<StateChange>SessionUnlock</StateChange>"},
        {{L"TriggerType:8"}, L"<BootTrigger id="},
        {{L"ActionType:7", L"TaskName:Hello", L"ActionShowMsgText:Hi"},
         L"<ShowMessage>\r\n      <Title>Hello</Title>\r\n      <Body>Hi</Body>"},
        {{L"ActionType:6", L"ActionEmailTo:a@b.c", L"ActionEmailAttachment(0):C:\\log.txt"},
         L"<To>a@b.c</To>\r\n      <Attachments>\r\n        <File>C:\\log.txt</File>"},
        {{L"ActionEXE:C:\\a\\b.exe", L"ActionEXEWorkingDirectory:nodefine"},
         L"<Command>C:\\a\\b.exe</Command>\r\n    </Exec>"},
        {{L"GroupId:Users", L"UserId:x", L"LogonType:TASK_LOGON_GROUP"},
         L"<Principal id=\"P20261213-1430\">\r\n      <GroupId>Users</GroupId>"},
        {{L"TaskAuthor:Vendor"}, L"<Author>Vendor</Author>"},
    };
    // ASSERT_TRUE ends the test at the first block that fails to parse, before it is dereferenced.
    for (const auto& c : cases) {
        auto block = ReadTaskBlock(TaskBlockKind::Create, Block(c.block), Context());
        ASSERT_TRUE(block) << c.part;
        EXPECT_NE(TaskXml(block->create, {L"20261213-1430", L"setup"}).find(c.part), std::wstring::npos)
            << c.part;
    }
    // LogonType 9 yields a registration that does not register.
    EXPECT_FALSE(RegistrationFor(Create({L"LogonType:9"})).registers);
}

// The icon defaults to the target itself with index 0, and links are noUac unless told otherwise.
LinkEntry Link(const wchar_t* name, const wchar_t* target, const wchar_t* location, bool noUac = true) {
    LinkEntry link;
    link.name = name;
    link.target = target;
    link.location = location;
    link.iconFile = target;
    link.iconIndex = L"0";
    link.noUac = noUac;
    return link;
}

// The fields, as the results below show: the name used for the folder and author, the uninstaller,
// its data file, the install folder holding the intermediary, and the definition number written as
// /Z:1.
NoUacContext HelperContext() {
    return {L"Écrire 100% & Co", L"C:\\P\\Uninstall-Ecrire.exe", L"C:\\P\\ZEVun.dat", L"C:\\P", 1};
}

TEST(NoUacTasks, HelperTasksAreSharedNamedAndRetargeted) {
    std::vector<LinkEntry> links = {
        Link(L"Écrire", L"C:\\P\\app.exe", L"Desktop"),
        Link(L"Plain", L"C:\\P\\plain.exe", L"Desktop", false),
        Link(L"Écrire", L"C:\\P\\app.exe", L"ProgramsMenu"),
        Link(L"écrire", L"C:\\P\\other.exe", L"Desktop"),
        Link(L"Remove", L"<UNINSTALLPROGRAM>", L"Programs"),
        Link(L"Refused", L"C:\\Users\\Public\\tool.exe", L"Desktop"),
    };
    links[0].arguments = L"-x \"a b\"";
    links[2].arguments = L"-x \"a b\"";
    links[4].iconFile = L"<UNINSTALLPROGRAM>";
    // One placeholder item stands for the definition's own block, so helper items are appended
    // after it.
    std::vector<TaskItem> items(1); // the definition's own block stays first
    // The filter rejects the "Refused" link, so it gets no helper task.
    const bool added = AddNoUacHelperItems(links, items, HelperContext(),
                                           [](const LinkEntry& link) { return link.name != L"Refused"; });
    ASSERT_TRUE(added);
    // Links 0 and 2 share name, target and arguments, so they share one task with 1-based slots 1
    // and 3. Link 1 is not noUac. Link 3's name matches without regard to case but its target
    // differs, so it gets its own task named " - 2". Link 4 (slot 5) is the uninstall entry.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1].linkSlots, (std::vector<int>{1, 3}));
    EXPECT_EQ(items[1].helperTaskName, L"Écrire");
    EXPECT_EQ(items[2].helperTaskName, L"écrire - 2");
    EXPECT_EQ(items[3].linkSlots, (std::vector<int>{5}));
    EXPECT_EQ(items[1].header, L"CREATE");
    EXPECT_EQ(
        items[1].text,
        L"TaskName:Écrire\r\n"
        L"TaskDesc:Helper task used to start Écrire.  It is only run on demand and is required for proper "
        L"operation - do not delete.\r\n"
        L"TaskFolder:\\Écrire 100% & Co\r\n"
        L"TaskAuthor:Écrire 100% & Co Setup\r\n"
        L"ActionEXE:C:\\P\\app.exe\r\n"
        L"ActionEXEArgs:-x \"a b\"\r\n"
        L"ExecutionTimeLimit:PT0S\r\n"
        L"MultipleInstances:0\r\n"
        L"LogonType:TASK_LOGON_INTERACTIVE_TOKEN\r\n"
        L"Hidden:True\r\n"
        L"RunElevated:True\r\n"
        L"NoBatteryStart:False");
    // The uninstall placeholder runs the uninstaller with the quoted data file as its argument.
    EXPECT_NE(
        items[3].text.find(L"ActionEXE:C:\\P\\Uninstall-Ecrire.exe\r\nActionEXEArgs:\"C:\\P\\ZEVun.dat\""),
        std::wstring::npos);
    // The block reads back as the elevated, hidden task it describes.
    const auto block = ReadTaskBlock(TaskBlockKind::Create, items[1].text, Context());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->create.TaskFolder, L"\\Écrire 100% & Co");
    EXPECT_EQ(block->create.ActionEXEArgs, L"-x a b") << "quotes are taken out of block values";
    EXPECT_TRUE(block->create.RunElevated && block->create.Hidden);
    EXPECT_EQ(block->create.LogonType, 3);
    EXPECT_EQ(block->create.MultipleInstances, 0);

    // The link now starts the intermediary in the install folder. /R names the task and folder,
    // and /A carries the original program and arguments. The icon stays on the real program.
    RetargetNoUacLink(links[0], items[1].helperTaskName, HelperContext());
    EXPECT_EQ(links[0].target, L"C:\\P\\ZEVIntermediary.exe");
    EXPECT_EQ(links[0].arguments, L"/R:Écrire,\\Écrire 100% & Co /A:C:\\P\\app.exe -x \"a b\"");
    EXPECT_EQ(links[0].iconFile, L"C:\\P\\app.exe");
    // Uninstall links use /U and the definition number in /Z, and the placeholder icon becomes the
    // uninstaller path.
    RetargetNoUacLink(links[4], items[3].helperTaskName, HelperContext());
    EXPECT_EQ(links[4].arguments, L"/U:Remove,\\Écrire 100% & Co /Z:1");
    EXPECT_EQ(links[4].iconFile, L"C:\\P\\Uninstall-Ecrire.exe");
    LinkEntry noArguments = Link(L"N", L"C:\\P\\n.exe", L"Desktop");
    // " $(ARG0) " counts as no arguments, so /A ends at the program, and the empty icon file is
    // filled from the target.
    noArguments.arguments = L" $(ARG0) ";
    noArguments.iconFile.clear();
    RetargetNoUacLink(noArguments, L"N", HelperContext());
    EXPECT_EQ(noArguments.arguments, L"/R:N,\\Écrire 100% & Co /A:C:\\P\\n.exe");
    EXPECT_EQ(noArguments.iconFile, L"C:\\P\\n.exe");
}

// Slots 52 and 53 spill into a second task named " - 2", so one task holds the first 51 identical
// links, the count kHelperTaskLinkSlots must equal here.
TEST(NoUacTasks, FiftyOneLinksShareOneTask) {
    std::vector<LinkEntry> links(53, Link(L"Same", L"C:\\P\\app.exe", L"Desktop"));
    std::vector<TaskItem> items;
    AddNoUacHelperItems(links, items, HelperContext(), [](const LinkEntry&) { return true; });
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].linkSlots.size(), kHelperTaskLinkSlots);
    EXPECT_EQ(items[1].helperTaskName, L"Same - 2");
    EXPECT_EQ(items[1].linkSlots, (std::vector<int>{52, 53}));
}

TEST(TaskRecords, UninstallBlocksKeepNoPassword) {
    const std::vector<TaskRecordItem> records = {
        {L"uninstallCreate", L"\r\nTaskName:Cleanup\r\nUserId:PC\\svc\r\nPW:hunter2\r\n pw : \"x\""},
        {L"UNINSTALLDELETE", UninstallDeleteBlock(false, L"Nightly", L"\\Vendor")},
    };
    // Detects PW whatever its case and spacing around the colon.
    EXPECT_TRUE(BlockHasPassword(records[0].text));
    // A PW whose value is only empty quotes does not count as a password.
    EXPECT_FALSE(BlockHasPassword(L"\r\nTaskName:x\r\nPW:\"\""));
    // Each record starts with a blank line, and its kind is upper-cased in the header. The create
    // block's leading CRLF gives the blank after its header. Both password lines are dropped from
    // the output.
    const std::vector<std::wstring> expected = {
        L"",
        L"TASKSCHEDULERITEM:UNINSTALLCREATE",
        L"",
        L"TaskName:Cleanup",
        L"UserId:PC\\svc",
        L"/TASKSCHEDULERITEM",
        L"",
        L"TASKSCHEDULERITEM:UNINSTALLDELETE",
        L"NADoWhere:ADMIN",
        L"TaskName:Nightly",
        L"TaskFolder:\\Vendor",
        L"/TASKSCHEDULERITEM",
    };
    // With 5 as the second argument no lines come out at all, while 6 yields the records.
    EXPECT_EQ(TaskRecordLines(records, 6), expected);
    EXPECT_TRUE(TaskRecordLines(records, 5).empty());
    // true selects NON-ADMIN, and the block has no leading line break.
    EXPECT_EQ(UninstallDeleteBlock(true, L"N", L"\\"), L"NADoWhere:NON-ADMIN\r\nTaskName:N\r\nTaskFolder:\\");
}

TEST(IntermediaryCommandLine, RunAndUninstallRequests) {
    // The name may contain commas because it ends at the last comma before the folder. The /A
    // value keeps its spaces and the argument quotes.
    auto run = ParseIntermediaryArguments(ArgumentsOf(
        LR"("C:\P 1\ZEVIntermediary.exe" /R:Écrire, 100% & Co,\Écrire & Co /A:C:\P 1\app.exe -x "a b")"));
    ASSERT_TRUE(run);
    EXPECT_FALSE(run->uninstaller);
    EXPECT_EQ(run->taskName, L"Écrire, 100% & Co");
    EXPECT_EQ(run->taskFolder, L"\\Écrire & Co");
    EXPECT_EQ(run->program, L"C:\\P 1\\app.exe");
    EXPECT_EQ(run->arguments, L"-x \"a b\"");
    // Switch letters are accepted in lower case, and /Z supplies the definition number as text.
    auto uninstall = ParseIntermediaryArguments(ArgumentsOf(L"ZEVIntermediary.exe /u:Remove,\\App /z:3"));
    ASSERT_TRUE(uninstall);
    EXPECT_TRUE(uninstall->uninstaller);
    EXPECT_EQ(uninstall->taskName, L"Remove");
    EXPECT_EQ(uninstall->taskFolder, L"\\App");
    EXPECT_EQ(uninstall->definitionNumber, L"3");
    // Rejected: empty input, /R without a comma and folder, /R without /A, an unknown switch, and
    // /U followed by /A instead of /Z.
    for (const wchar_t* bad :
         {L"", L"/R:NoFolder /A:x.exe", L"/R:T,\\F", L"/X:T,\\F /A:x.exe", L"/U:T,\\F /A:x"})
        EXPECT_FALSE(ParseIntermediaryArguments(bad)) << bad;
}

} // namespace
} // namespace zev
