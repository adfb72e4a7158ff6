/*
 * Unit tests for the account-rights pass, the rights record text, the permission-tool command
 * builder and its exit-code mapping, the permission backup planner, and the registry statements
 * that add location entries. The rights tests run ProcessRightsItems against FakeRights, a
 * map-backed AccountRights that logs each requested change. They then check the log lines, the
 * recorded changes and the uninstall lines that RightsUninstallLines later derives from the same
 * items. As the cases show, those uninstall lines depend on what the processing call did to the
 * items, so it must run first. The permission tests compare exact option strings and which items
 * leave uninstall lines. Each test builds its own state.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/codepage.h"
#include "engine/permission_pass_rules.h"
#include "engine/rights_pass_rules.h"
#include "system/permission_backup_rules.h"
#include "system/rights_record.h"
#include "system/trusted_locations_rules.h"

namespace zev {
namespace {

// The local policy as a table, recording every change asked of it.
class FakeRights : public AccountRights {
public:
    // Keyed by (account, right) as the pass looks it up, so the keys hold resolved names such as
    // S-1-5-32-545 for Users rather than the names written in the items.
    std::map<std::pair<std::wstring, std::wstring>, Held> held;
    // Returned by every SetAccountRight call, so a test can make the system refuse a change.
    bool setSucceeds = true;
    // One text per requested change, "add|remove <right> <account>". It shows the right name as
    // normalised by the pass and the account as resolved.
    std::vector<std::wstring> changes;
    // The computer flag of each refresh request, in call order.
    std::vector<bool> refreshes;

    Held AccountHasRight(const std::wstring& account, const std::wstring& right) override {
        const auto it = held.find({account, right});
        // A pair that is not in the table answers No, so an account the test never set is treated
        // as lacking the right.
        return it == held.end() ? Held::No : it->second;
    }
    bool SetAccountRight(bool add, const std::wstring& account, const std::wstring& right) override {
        // The change is logged before the result is returned, so refused attempts still count in
        // changes, as the cases expect.
        changes.push_back((add ? L"add " : L"remove ") + right + L" " + account);
        return setSucceeds;
    }
    void RefreshSecurityPolicy(bool computer, bool force) override {
        // Any refresh the pass asks for must be forced; an unforced request fails the test at
        // once.
        EXPECT_TRUE(force);
        refreshes.push_back(computer);
    }
};

// noUninstall defaults to false, so items built here get an uninstall record unless a case asks
// otherwise.
RightsItem Item(const wchar_t* account, bool add, const wchar_t* right, bool noUninstall = false) {
    RightsItem item;
    item.account = account;
    item.add = add;
    item.right = right;
    item.noUninstall = noUninstall;
    return item;
}

// The first flag is false here, so "current user" resolves to the third string (PC\admin), as
// AccountsAndNames shows. forUser sets the flag and uses the second string instead.
const AccountContext kAdmin{false, L"PC\\standard", L"PC\\admin"};

TEST(RightsPass, AddedRightLeavesItsReversal) {
    FakeRights rights;
    // The right is given in lowercase; the log, the change and the uninstall line all carry
    // SeServiceLogonRight, and Administrators becomes S-1-5-32-544.
    std::vector<RightsItem> items = {Item(L"Administrators", true, L"seservicelogonright")};
    const RightsPassResult result = ProcessRightsItems(items, rights, kAdmin);
    EXPECT_EQ(result.lines,
              (std::vector<std::wstring>{L" - ModifyRights: Add right SeServiceLogonRight for Administrators",
                                         L" - Success adding right"}));
    EXPECT_TRUE(result.anyChange);
    EXPECT_EQ(rights.changes, std::vector<std::wstring>{L"add SeServiceLogonRight S-1-5-32-544"});
    // The recorded line reverses the add, so uninstalling removes the right.
    EXPECT_EQ(RightsUninstallLines(items),
              std::vector<std::wstring>{L"MODIFYRIGHTS:S-1-5-32-544<TYPE>REMOVE<RIGHT>SeServiceLogonRight"});
}

// Nothing is changed, and nothing recorded, for an account already as asked, for a check that failed, for
// a change the system refused, and no record for a change marked <NOUNINSTALL>.
TEST(RightsPass, OnlyChangesMadeAreRecorded) {
    // Every case shares the same first log line (the ModifyRights header), so only the lines after
    // it are listed.
    struct Case {
        RightsItem item;
        AccountRights::Held held;
        bool setSucceeds;
        std::vector<std::wstring> lines; // after the first
        // Number of SetAccountRight calls: 0 when the state already matches or the check returned
        // Unknown, and 1 otherwise, even when the system refuses.
        std::size_t changes;
        std::vector<std::wstring> uninstall;
    };
    const Case cases[] = {
        {Item(L"Users", true, L"SeBatchLogonRight"),
         AccountRights::Held::Yes,
         true,
         {L" - User/group already has right.  No modifications made."},
         0,
         {}},
        {Item(L"Users", false, L"SeBatchLogonRight"),
         AccountRights::Held::No,
         true,
         {L" - User/group already does not have this right.  No modifications made."},
         0,
         {}},
        {Item(L"Users", true, L"SeBatchLogonRight"),
         AccountRights::Held::Unknown,
         true,
         {L" - ERROR: An error occurred checking to see what users/groups have this right, therefore for the "
          L"protection of the user/group, the modification will not be made."},
         0,
         {}},
        {Item(L"Users", true, L"SeBatchLogonRight"),
         AccountRights::Held::No,
         false,
         {L" - ERROR: Failure adding right"},
         1,
         {}},
        {Item(L"Users", false, L"SeBatchLogonRight"),
         AccountRights::Held::Yes,
         false,
         {L" - ERROR: Failure removing right"},
         1,
         {}},
        {Item(L"Users", true, L"SeBatchLogonRight", true),
         AccountRights::Held::No,
         true,
         {L" - Success adding right"},
         1,
         {}},
        {Item(L"Users", false, L"SeBatchLogonRight"),
         AccountRights::Held::Yes,
         true,
         {L" - Success removing right"},
         1,
         {L"MODIFYRIGHTS:S-1-5-32-545<TYPE>ADD<RIGHT>SeBatchLogonRight"}},
    };
    for (const Case& c : cases) {
        FakeRights rights;
        // Users resolves to S-1-5-32-545, so the held state goes under that key.
        rights.held[{L"S-1-5-32-545", L"SeBatchLogonRight"}] = c.held;
        rights.setSucceeds = c.setSucceeds;
        std::vector<RightsItem> items = {c.item};
        const RightsPassResult result = ProcessRightsItems(items, rights, kAdmin);
        // This is an ASSERT so that begin() + 1 is never taken on an empty vector.
        ASSERT_EQ(result.lines.size(), c.lines.size() + 1);
        EXPECT_EQ(std::vector<std::wstring>(result.lines.begin() + 1, result.lines.end()), c.lines);
        EXPECT_EQ(rights.changes.size(), c.changes);
        // anyChange holds only for an accepted change. For example, a refused add has changes 1
        // and setSucceeds false, so it expects false.
        EXPECT_EQ(result.anyChange, c.changes == 1 && c.setSucceeds);
        EXPECT_EQ(RightsUninstallLines(items), c.uninstall);
    }
}

TEST(RightsPass, AccountsAndNames) {
    FakeRights rights;
    // "current user" is matched in any case. The known right is spelled SeSystemtimePrivilege,
    // while the unknown SeMadeUpRight passes as written. Non-ASCII, & and % in the account are
    // kept verbatim.
    std::vector<RightsItem> items = {Item(L"current user", true, L"SESYSTEMTIMEPRIVILEGE"),
                                     Item(L"PC\\Jörg & Co 100%", true, L"SeMadeUpRight")};
    // The spaces around the logged-on user are trimmed in both the log and the uninstall line.
    const AccountContext forUser{true, L" PC\\standard ", L"PC\\admin"};
    const RightsPassResult result = ProcessRightsItems(items, rights, forUser);
    EXPECT_EQ(
        result.lines[0],
        L" - ModifyRights: Add right SeSystemtimePrivilege for Current User (Logged-On User: PC\\standard)");
    // Index 2 because each item writes a header and then an outcome line; index 1 is the first
    // item's outcome.
    EXPECT_EQ(result.lines[2], L" - ModifyRights: Add right SeMadeUpRight for PC\\Jörg & Co 100%");
    EXPECT_EQ(
        RightsUninstallLines(items),
        (std::vector<std::wstring>{L"MODIFYRIGHTS:PC\\standard<TYPE>REMOVE<RIGHT>SeSystemtimePrivilege",
                                   L"MODIFYRIGHTS:PC\\Jörg & Co 100%<TYPE>REMOVE<RIGHT>SeMadeUpRight"}));
    // With the kAdmin context, the current user is PC\admin, so the held state is set under that
    // name and the remove goes ahead.
    std::vector<RightsItem> own = {Item(L"CURRENT USER", false, L"SeDebugPrivilege")};
    rights.held[{L"PC\\admin", L"SeDebugPrivilege"}] = AccountRights::Held::Yes;
    EXPECT_EQ(ProcessRightsItems(own, rights, kAdmin).lines[0],
              L" - ModifyRights: Remove right SeDebugPrivilege for Current User (PC\\admin)");
}

TEST(RightsRecord, ReadsWhatIsWritten) {
    // An account holding angle brackets must still read back whole after being written out.
    const RightsRecord record{L"PC\\Jörg <x>", false, L"SeBatchLogonRight"};
    const auto read = ParseRightsRecord(RightsRecordText(record));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->account, record.account);
    EXPECT_EQ(read->add, record.add);
    EXPECT_EQ(read->right, record.right);
    // Rejected texts: no RIGHT part, no TYPE part, a type other than ADD or REMOVE, an empty
    // account and an empty right.
    for (const wchar_t* wrong : {L"Users<TYPE>ADD", L"Users<RIGHT>SeX", L"Users<TYPE>MOVE<RIGHT>SeX",
                                 L"<TYPE>ADD<RIGHT>SeX", L"Users<TYPE>ADD<RIGHT>"})
        EXPECT_FALSE(ParseRightsRecord(wrong)) << WideToUtf8(wrong);
}

// The arguments come in a different order from the fields; the account goes into appliesTo.
AclItem Acl(const wchar_t* kind, const wchar_t* when, const wchar_t* account, const wchar_t* permission,
            const wchar_t* mode, const wchar_t* object) {
    AclItem item;
    item.header = kind;
    item.when = when;
    item.appliesTo = account;
    item.permission = permission;
    item.mode = mode;
    item.object = object;
    return item;
}

TEST(PermissionPass, ToolCommands) {
    struct Case {
        AclItem item;
        const wchar_t* command;
    };
    // Object types FOLDER, File and FILE/FOLDER give -ot file, and Registry gives -ot reg. Users
    // and Everyone become SIDs, while other accounts and raw SIDs pass as written. Permission and
    // mode map to lowercase keywords, with s:y for the file cases and s:n for the registry case.
    const Case cases[] = {
        {Acl(L"FOLDER", L"", L"Users", L"Read & Execute", L"Grant (Add To)", L"C:\\Data"),
         L"-on \"C:\\Data\" -ot file -actn ace -ace \"n:S-1-5-32-545;p:read_ex;m:grant;s:y;w:dacl\""},
        {Acl(L"Registry", L"", L"PC\\Jörg", L"FULL", L"Set (Replace With)",
             L"HKEY_CURRENT_USER\\Software\\A & B"),
         L"-on \"HKEY_CURRENT_USER\\Software\\A & B\" -ot reg -actn ace -ace "
         L"\"n:PC\\Jörg;p:full;m:set;s:n;w:dacl\""},
        {Acl(L"File", L"", L"Everyone", L"List Folder", L"DENY", L"C:\\100% x"),
         L"-on \"C:\\100% x\" -ot file -actn ace -ace \"n:S-1-1-0;p:list_folder;m:deny;s:y;w:dacl\""},
        {Acl(L"FILE/FOLDER", L"", L"S-1-5-21-1-2-3-1001", L"Special", L"Merge", L"C:\\a"),
         L"-on \"C:\\a\" -ot file -actn ace -ace \"n:S-1-5-21-1-2-3-1001;p:special;m:merge;s:y;w:dacl\""},
    };
    // Each case is copied because BuildPermissionCommand can write customLine into its item (see
    // later) and cases is const.
    for (Case c : cases) {
        const PermissionCommand command = BuildPermissionCommand(c.item, kAdmin);
        EXPECT_EQ(command.command, c.command);
        EXPECT_TRUE(command.runsNow);
        // An item that runs now must leave customLine untouched.
        EXPECT_TRUE(c.item.customLine.empty());
    }
    // At uninstall time: nothing runs now, the command waits in the custom line.
    AclItem later = Acl(L"FOLDER", L"uninstall", L"Users", L"Read", L"Revoke", L"C:\\Data");
    EXPECT_FALSE(BuildPermissionCommand(later, kAdmin).runsNow);
    // At uninstall time the built command is stored in customLine instead of being run.
    EXPECT_EQ(later.customLine,
              L"-on \"C:\\Data\" -ot file -actn ace -ace \"n:S-1-5-32-545;p:read;m:revoke;s:y;w:dacl\"");
    AclItem custom = Acl(L"CUSTOM", L"", L"", L"", L"", L"");
    // A CUSTOM item's own line is used verbatim and flagged custom; n:Users is not turned into a
    // SID.
    custom.customLine = L"-on \"C:\\x\" -ot file -actn ace -ace \"n:Users;p:full;m:grant\"";
    const PermissionCommand customCommand = BuildPermissionCommand(custom, kAdmin);
    EXPECT_TRUE(customCommand.custom);
    EXPECT_EQ(customCommand.command, custom.customLine);
}

TEST(PermissionPass, ExitCodes) {
    EXPECT_EQ(PermissionExitOutcome(0).line, L" - Success modifying security permissions");
    EXPECT_FALSE(PermissionExitOutcome(0).notice);
    EXPECT_TRUE(PermissionExitOutcome(0).keepRestore);
    // Code 5 adds a second cause to the access-denied text and drops the restore. Codes 0 and 12
    // keep it. Code 99 reports plain access denied. Any other code, such as 42, reads as a
    // possible problem with a notice.
    EXPECT_EQ(PermissionExitOutcome(5).line,
              L" - ERROR: Unable to modify security permissions - return error code: 5 "
              L"(access is denied / call to GetNamedSecurityInfo failed)");
    EXPECT_FALSE(PermissionExitOutcome(5).keepRestore);
    EXPECT_TRUE(PermissionExitOutcome(12).keepRestore);
    EXPECT_TRUE(PermissionExitOutcome(13).notice);
    EXPECT_EQ(PermissionExitOutcome(99).line,
              L" - ERROR: Unable to modify security permissions - return error code: 99 (access is denied)");
    EXPECT_EQ(PermissionExitOutcome(42).line,
              L" - ERROR: Possible problem modifying security permissions - return error code: 42");
    EXPECT_TRUE(PermissionExitOutcome(42).notice);
    // The phrase is found in any case within one line. The second text splits it across a line
    // break and does not match.
    EXPECT_TRUE(LogTextDeniesAccess(L"line one\r\nSetting failed: access IS denied. (error 5)\r\n"));
    EXPECT_FALSE(LogTextDeniesAccess(L"Access entry set on C:\\Access is\r\ndenied\r\n"));
}

TEST(PermissionPass, UninstallLinesRestoresLastFirst) {
    std::vector<AclItem> items(5);
    items[0].restoreCommand = L"r1";
    items[1].when = L"UNINSTALL";
    items[1].customLine = L"u1";
    items[2].restoreCommand = L"r2";
    items[3].when = L"";
    items[3].customLine = L"never";
    // Written so in the definition: no backup stands behind it.
    items[4].when = L"RESTORE";
    items[4].customLine = L"-on \"dummy entry\" -ot file -actn restore -bckp \"C:\\elsewhere.dat\"";
    // Restore commands come out in reverse order (r2 before r1), followed by uninstall-time custom
    // lines. Items with an empty when add nothing, and the item written with RESTORE adds nothing
    // either.
    EXPECT_EQ(PermissionUninstallLines(items),
              (std::vector<std::wstring>{L"ACLCUSTOMLINE:r2", L"ACLCUSTOMLINE:r1", L"ACLCUSTOMLINE:u1"}));
}

TEST(PermissionBackup, PlanAndCommands) {
    // The quoted object contains "-ot reg" and "dacl", yet the plan reads the type and parts from
    // outside the quotes.
    const auto plan = PlanPermissionBackup(L"-on \"C:\\Data -ot reg dacl\" -ot file -actn ace -ace "
                                           L"\"n:S-1-5-32-545;p:read_ex;m:grant;s:y;w:dacl\"");
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->object, L"C:\\Data -ot reg dacl");
    EXPECT_EQ(plan->type, L"file");
    EXPECT_EQ(plan->parts, L"d");
    // The backup options keep the object and type, switch the action to an SDDL list of the
    // planned parts, and append the quoted backup file.
    EXPECT_EQ(PermissionBackupOptions(*plan, L"C:\\P f\\UninstData\\zevaclrest1.dat"),
              L"-on \"C:\\Data -ot reg dacl\" -ot file -actn list -lst \"f:sddl;w:d\" -bckp "
              L"\"C:\\P f\\UninstData\\zevaclrest1.dat\"");
    // The restore command names only the backup file; its object text is fixed.
    EXPECT_EQ(PermissionRestoreCommand(L"C:\\P f\\UninstData\\zevaclrest1.dat"),
              L"-on \"dummy entry\" -ot file -actn restore -bckp \"C:\\P f\\UninstData\\zevaclrest1.dat\"");

    const auto reg =
        PlanPermissionBackup(L"-on \"HKLM\\Software\\A\" -ot REG -actn setowner -ownr n:x -rec yes");
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->type, L"reg");
    EXPECT_EQ(reg->parts, L"d,s,o");
    EXPECT_EQ(reg->recursion, L"yes");
    EXPECT_EQ(PermissionBackupOptions(*reg, L"b"),
              L"-on \"HKLM\\Software\\A\" -ot reg -actn list -lst \"f:sddl;w:d,s,o\" -rec yes -bckp \"b\"");
    // w:sacl plans only s, while w:p_dacl plans d and s.
    EXPECT_EQ(PlanPermissionBackup(L"-on x -ot file -ace \"w:sacl\"")->parts, L"s");
    EXPECT_EQ(PlanPermissionBackup(L"-on x -ot file -ace \"w:p_dacl\"")->parts, L"d,s");

    EXPECT_FALSE(PlanPermissionBackup(L"-ot file -actn ace"));                  // no object
    EXPECT_FALSE(PlanPermissionBackup(L"-on \"C:\\x\" -ot printer -actn ace")); // neither file nor reg
}

TEST(TrustedLocations, FreeNumbersAndNetworkPaths) {
    const std::wstring base = L"SOFTWARE\\Microsoft\\Office\\16.0\\Access\\Security\\Trusted Locations";
    // Location1 and Location3 are reported as taken, so the two paths get the free numbers 2 and
    // 4.
    const auto exists = [&](const std::wstring& key) {
        return key == base + L"\\Location1" || key == base + L"\\Location3";
    };
    const auto statements = TrustedLocationStatements(
        L"16.0", {L"C:\\Program Files\\Jörg & Co 100%", L"\\\\server\\share"}, L"App 1.0", 64, exists);
    std::vector<std::wstring> texts;
    for (const RegistryStatement& s : statements) {
        texts.push_back(s.text);
        EXPECT_EQ(s.view, 64);
        EXPECT_EQ(s.condition, kNoConditionMark);
    }
    const std::wstring loc2 = L"HKEY_CURRENT_USER\\" + base + L"\\Location2";
    const std::wstring loc4 = L"HKEY_CURRENT_USER\\" + base + L"\\Location4";
    EXPECT_EQ(texts, (std::vector<std::wstring>{
                         L"CREATEKEY:" + loc2,
                         loc2 + L"<VALUE>Path<TO>C:\\Program Files\\Jörg & Co 100%\\",
                         loc2 + L"<VALUE>Description<TO>App 1.0",
                         loc2 + L"<VALUE>AllowSubfolders<TO>1<TYPE>DWORD",
                         L"CREATEKEY:" + loc4,
                         L"HKEY_CURRENT_USER\\" + base + L"<VALUE>AllowNetworkLocations<TO>1<TYPE>DWORD",
                         loc4 + L"<VALUE>Path<TO>\\\\server\\share\\",
                         loc4 + L"<VALUE>Description<TO>App 1.0",
                         loc4 + L"<VALUE>AllowSubfolders<TO>1<TYPE>DWORD",
                     }));
    // The kinds and the DWORD type are checked on the structured fields as well as in the text.
    EXPECT_EQ(statements[1].kind, RegistryStatementKind::SetKeyValue);
    EXPECT_EQ(statements[3].type, L"DWORD");
    EXPECT_EQ(statements[3].valueName, L"AllowSubfolders");
    EXPECT_EQ(statements[0].kind, RegistryStatementKind::CreateKey);
}

} // namespace
} // namespace zev
