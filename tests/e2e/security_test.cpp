// Rights, permissions and trusted locations under Wine: setup's passes with their log lines and
// uninstall records, the permission tool on real objects, and the uninstaller putting everything back.
#include <gtest/gtest.h>

#include <windows.h>

#include "backup_file.h"
#include "core/codepage.h"
#include "core/text.h"
#include "definition/definition.h"
#include "harness/environment.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/package.h"
#include "harness/utf8.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/security.h"
#include "uninstall_definition.h"

namespace zev::test {
namespace {

using Lines = std::vector<std::wstring>;

// Puts the separator after every line, the last one included. It is used only to print the log
// steps in failure messages.
std::wstring Join(const Lines& lines, const wchar_t* separator) {
    std::wstring text;
    for (const std::wstring& line : lines)
        text += line + separator;
    return text;
}

// Builds a minimal definition: program info; a prerequisites block, written only when lines are
// given; a miscellaneous block that always keeps the log, because the tests read it, followed by
// the caller's lines; and an install of a.txt into the program folder.
std::vector<std::wstring> Definition(const std::wstring& name, const Lines& miscellaneous,
                                     const Lines& prerequisites = {}) {
    Lines lines = {L"<PROGRAMINFO>", L"NAME:" + name, L"VERSION:1.0", L"</PROGRAMINFO>"};
    if (!prerequisites.empty()) {
        lines.push_back(L"<PREREQUISITES>");
        lines.insert(lines.end(), prerequisites.begin(), prerequisites.end());
        lines.push_back(L"</PREREQUISITES>");
    }
    lines.insert(lines.end(), {L"<MISCELLANEOUS>", L"KEEPLOGFILE:1"});
    lines.insert(lines.end(), miscellaneous.begin(), miscellaneous.end());
    lines.insert(lines.end(),
                 {L"</MISCELLANEOUS>", L"<INSTALL>", L"a.txt<TO><PROGRAMFOLDER>", L"</INSTALL>"});
    return lines;
}

// Only removes the folder. Callers that need it to exist create it, and the program folder is left
// for setup to make.
std::wstring FreshFolder(const std::wstring& name) {
    const std::wstring folder = L"C:\\zev-e2e\\" + name;
    RemoveTree(folder);
    return folder;
}

// Each call builds a fresh package holding a.txt, the one file Definition installs, and runs it
// silently into the given folder.
RunResult Install(const std::wstring& packageName, const std::vector<std::wstring>& definition,
                  const std::wstring& folder) {
    TestPackage package(packageName);
    package.CopySetup();
    package.WriteFile(L"a.txt", "a");
    package.WriteDefinition(definition);
    return package.Run(L"/SILENT /D=\"" + folder + L"\"");
}

// Reads the uninstall file from the program folder. A missing file gives nullopt, which the tests
// assert against before reading any values.
std::optional<uninstall::UninstallDefinition> UninstallRecords(const std::wstring& folder) {
    const auto bytes = platform::ReadFileBytes(JoinPath(folder, L"ZEVun.dat"));
    if (!bytes)
        return std::nullopt;
    return uninstall::ParseUninstallDefinition(SplitFileText(TextFromFileBytes(*bytes)));
}

// Runs the uninstaller that the install placed in the program folder, named after the program name
// without spaces. It gets that folder's uninstall file and /AUTO, and runs from C:\.
RunResult Uninstall(const std::wstring& folder, const std::wstring& cleanName) {
    return RunProgram(JoinPath(folder, L"Uninstall-" + cleanName + L".exe"),
                      L"\"" + JoinPath(folder, L"ZEVun.dat") + L"\" /AUTO", L"C:\\");
}

// Reads the object's security text with only the third of the four flags set. A nonzero error is
// recorded as a failure, but the text, possibly empty, is still returned.
std::wstring Dacl(const std::wstring& object, platform::SecuredObject type = platform::SecuredObject::File) {
    std::wstring sddl;
    const unsigned long error = platform::ReadSecurityText(object, type, {false, false, true, false}, sddl);
    EXPECT_EQ(error, 0u) << Utf8(object);
    return sddl;
}

// ---------------------------------------------------------------------------------------------------
// Permissions

Lines FolderItem(const std::wstring& object) {
    // A folder grant of read and execute to Users. The object carries a trailing backslash, while
    // the logged command in the next test shows it without one.
    return {L"ACLITEM:FOLDER",         L"ACLAPPLIESTO:Users",          L"ACLPERMISSION:Read & Execute",
            L"ACLMODE:Grant (Add To)", L"ACLOBJECT:" + object + L"\\", L"/ACLITEM"};
}

// The users' read-and-execute entry, inherited by files and folders below.
constexpr wchar_t kUsersReadExecute[] = L"(A;OICI;0x1200a9;;;BU)";

// Grants a right on a folder whose name has a non-ASCII letter, a percent sign and an ampersand.
// It checks the order of the logged steps, the backup, the restore record, and that uninstall puts
// the DACL back.
TEST(PermissionItems, FolderGrantIsBackedUpAndRestoredByUninstall) {
    const std::wstring folder = FreshFolder(L"AclProgram");
    const std::wstring data = FreshFolder(L"Acl Data Jörg 100% & co");
    MakeFolders(data);
    const std::wstring before = Dacl(data);
    ASSERT_FALSE(before.empty());
    // The entry must be absent now, or finding it later would prove nothing.
    ASSERT_EQ(before.find(kUsersReadExecute), std::wstring::npos) << Utf8(before);

    const RunResult result = Install(L"acl-folder", Definition(L"Acl Folder", FolderItem(data)), folder);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);

    const std::wstring backup = JoinPath(folder, L"UninstData\\zevaclrest1.dat");
    const std::wstring command =
        L"-on \"" + data + L"\" -ot file -actn ace -ace \"n:S-1-5-32-545;p:read_ex;m:grant;s:y;w:dacl\"";
    // The expected order shows that the backup is taken and succeeds before the change is reported
    // as successful, and that the whole item runs before the uninstall info is written.
    const Lines steps = StepTexts(LogLines(LogPath(L"AclFolder")));
    EXPECT_TRUE(
        InOrder(steps,
                {
                    L" - BEGIN ACLITEM (Security Permissions) Processing",
                    L" - Attempting to modify security permissions with these settings: " + command,
                    L" - Attempting to back up security permissions using these settings: -on \"" + data +
                        L"\" -ot file -actn list -lst \"f:sddl;w:d\" -bckp \"" + backup + L"\"",
                    L" - Success backing up security permissions",
                    L" - Success modifying security permissions",
                    L" - END ACLITEM (Security Permissions) Processing",
                    L" - BEGIN Putting Uninstall info in Add/Remove Programs",
                }))
        << Utf8(Join(steps, L"\n"));

    // Wine keeps no DACL for files (it maps one onto the Unix mode), so the entry itself is read back on a
    // registry key below and from the tool's own report in PermissionTool.
    // The backup holds the folder's DACL as it was, and the uninstall file the line that restores it.
    const auto saved = platform::ReadFileBytes(backup);
    ASSERT_TRUE(saved);
    // The backup holds exactly one entry: the folder, with the DACL it had before the install.
    const auto entries = setacl::ParseBackupFile(*saved);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].object, data);
    EXPECT_EQ((*entries)[0].sddl, before);
    const auto records = UninstallRecords(folder);
    ASSERT_TRUE(records);
    // The restore line names a placeholder object. The object to restore comes from the backup
    // file.
    EXPECT_EQ(records->Values(L"ACLCUSTOMLINE"),
              Lines{L"-on \"dummy entry\" -ot file -actn restore -bckp \"" + backup + L"\""});
    // The backup is listed among the uninstall file's files, which is how the uninstaller comes to
    // delete it, as checked after uninstall.
    EXPECT_NE(std::find(records->files.begin(), records->files.end(), backup), records->files.end());
    // The tool and its logs are gone from the temporary folder.
    EXPECT_FALSE(platform::FileExists(JoinPath(TempFolder(), L"ZEV-SetACLoutput1.dat")));

    const RunResult removed = Uninstall(folder, L"AclFolder");
    ASSERT_TRUE(removed.finished);
    EXPECT_EQ(removed.exitCode, 0u);
    // The DACL read now must equal the one read before install, character for character.
    EXPECT_EQ(Dacl(data), before);
    EXPECT_FALSE(platform::FileExists(backup));
    // Once its only file is gone, the backup folder goes too.
    EXPECT_FALSE(platform::FolderExists(JoinPath(folder, L"UninstData")));
    EXPECT_FALSE(platform::FileExists(JoinPath(TempFolder(), L"ZEV-SetACL.exe")));
}

// A backup that cannot be written leaves no restore line (the change is still made, and uninstall leaves
// it), and the log says why.
TEST(PermissionItems, FailedBackupRecordsNoRestore) {
    const std::wstring folder = FreshFolder(L"AclNoBackup");
    const std::wstring data = FreshFolder(L"AclNoBackupData");
    MakeFolders(data);
    // The program folder is made first so that a file can take the place where UninstData would be
    // created.
    MakeFolders(folder);
    // A file where the backup folder would go.
    platform::WriteFileBytes(JoinPath(folder, L"UninstData"), "in the way");

    const RunResult result = Install(L"acl-nobackup", Definition(L"Acl No Backup", FolderItem(data)), folder);
    ASSERT_TRUE(result.finished);
    // A failed backup does not fail the install.
    EXPECT_EQ(result.exitCode, 0u);
    const Lines steps = StepTexts(LogLines(LogPath(L"AclNoBackup")));
    // The logged order: the backup fails with code 2, the log says the change cannot be undone,
    // and only then is the change made.
    EXPECT_TRUE(InOrder(
        steps, {L" - Failure or possible failure backing up security permissions - return error code: 2",
                L" - The security permissions changed by this item cannot be restored at uninstall; they "
                L"will be left "
                L"as they are.",
                L" - Success modifying security permissions"}))
        << Utf8(Join(steps, L"\n"));
    const auto records = UninstallRecords(folder);
    ASSERT_TRUE(records);
    // No restore line is recorded, since there is no backup to restore from.
    EXPECT_TRUE(records->Values(L"ACLCUSTOMLINE").empty());
}

// The key name holds a non-ASCII letter, an ampersand and a percent sign, to test the quoting of
// the tool's command line.
constexpr wchar_t kAclKey[] = L"Software\\ZEVAcl Test\\Jörg & 100%";

// A registry grant of read to Users on kAclKey. The when argument says whether it applies at
// install or at uninstall.
Lines KeyItem(const wchar_t* when) {
    return {L"ACLITEM:REGISTRY",
            L"ACLWHEN:" + std::wstring(when),
            L"ACLAPPLIESTO:Users",
            L"ACLPERMISSION:Read",
            L"ACLMODE:Grant (Add To)",
            L"ACLOBJECT:HKEY_CURRENT_USER\\" + std::wstring(kAclKey),
            L"/ACLITEM"};
}

// The security calls name the key as CURRENT_USER\..., while the definition and the tool's -on
// take HKEY_CURRENT_USER\....
std::wstring KeyDacl() {
    return Dacl(L"CURRENT_USER\\" + std::wstring(kAclKey), platform::SecuredObject::RegistryKey);
}

// The users' read entry, inherited by subkeys.
constexpr wchar_t kUsersRead[] = L"(A;CI;KR;;;BU)";

// On a registry key Wine keeps the DACL: the entry is read back, and uninstall puts the DACL back
// exactly.
TEST(PermissionItems, KeyGrantReadBackAndRestored) {
    const std::wstring folder = FreshFolder(L"AclKey");
    // Deletes the parent tree and writes one value, so the key exists with a fresh DACL.
    platform::DeleteRegistryTree(HKEY_CURRENT_USER, L"Software\\ZEVAcl Test", RegistryView::View64);
    platform::WriteRegistryString(HKEY_CURRENT_USER, kAclKey, L"v", RegistryView::View64, L"x");
    const std::wstring before = KeyDacl();
    ASSERT_EQ(before.find(kUsersRead), std::wstring::npos) << Utf8(before);

    const RunResult result = Install(L"acl-key", Definition(L"Acl Key", KeyItem(L"INSTALL")), folder);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(Contains(StepTexts(LogLines(LogPath(L"AclKey"))),
                         L" - Attempting to modify security permissions with these settings: -on "
                         L"\"HKEY_CURRENT_USER\\" +
                             std::wstring(kAclKey) +
                             L"\" -ot reg -actn ace -ace \"n:S-1-5-32-545;p:read;m:grant;s:y;w:dacl\""));
    // Unlike files here, the key keeps its DACL, so the new entry can be read back.
    const std::wstring changed = KeyDacl();
    EXPECT_NE(changed.find(kUsersRead), std::wstring::npos) << Utf8(changed);
    const auto records = UninstallRecords(folder);
    ASSERT_TRUE(records);
    // One item gives one restore line.
    EXPECT_EQ(records->Values(L"ACLCUSTOMLINE").size(), 1u);

    const RunResult removed = Uninstall(folder, L"AclKey");
    ASSERT_TRUE(removed.finished);
    EXPECT_EQ(removed.exitCode, 0u);
    EXPECT_EQ(KeyDacl(), before);
    platform::DeleteRegistryTree(HKEY_CURRENT_USER, L"Software\\ZEVAcl Test", RegistryView::View64);
}

// An install that fails before its uninstall file exists puts the permissions it changed back. The
// custom line has the tool write a file where the uninstall file is to go, so that writing it fails.
TEST(PermissionItems, FailedInstallPutsThePermissionsBack) {
    const std::wstring folder = FreshFolder(L"AclRollback");
    platform::DeleteRegistryTree(HKEY_CURRENT_USER, L"Software\\ZEVAcl Test", RegistryView::View64);
    platform::WriteRegistryString(HKEY_CURRENT_USER, kAclKey, L"v", RegistryView::View64, L"x");
    const std::wstring before = KeyDacl();
    // The key grant comes first, then a custom line that writes a backup at the uninstall file's
    // path. The grant succeeds, and writing the uninstall file afterwards fails.
    Lines items = KeyItem(L"INSTALL");
    items.insert(items.end(),
                 {L"ACLITEM:CUSTOM",
                  L"ACLCUSTOMLINE:-on \"" + folder + L"\" -ot file -actn list -lst \"f:sddl;w:d\" -bckp \"" +
                      JoinPath(folder, L"ZEVun.dat") + L"\"",
                  L"/ACLITEM"});

    const RunResult result = Install(L"acl-rollback", Definition(L"Acl Rollback", items), folder);
    ASSERT_TRUE(result.finished);
    EXPECT_NE(result.exitCode, 0u);
    // The log shows the grant was made, so the unchanged DACL below means it was undone.
    EXPECT_TRUE(
        Contains(StepTexts(LogLines(LogPath(L"AclRollback"))), L" - Success modifying security permissions"));
    EXPECT_EQ(KeyDacl(), before);
    // The rollback leaves neither the backup nor the tool behind.
    EXPECT_FALSE(platform::FileExists(JoinPath(folder, L"UninstData\\zevaclrest1.dat")));
    EXPECT_FALSE(platform::FileExists(JoinPath(TempFolder(), L"ZEV-SetACL.exe")));
    platform::DeleteRegistryTree(HKEY_CURRENT_USER, L"Software\\ZEVAcl Test", RegistryView::View64);
}

// A change the tool refuses is logged with its code, records no restore, and the silent install goes on
// to its end without showing the notice.
TEST(PermissionItems, RefusedChangeIsLoggedAndTheInstallGoesOn) {
    const std::wstring folder = FreshFolder(L"AclRefused");
    const std::wstring data = FreshFolder(L"AclRefusedData");
    MakeFolders(data);
    Lines item = FolderItem(data);
    // Index 1 is the ACLAPPLIESTO line. A name that no account has makes the tool refuse the
    // change.
    item[1] = L"ACLAPPLIESTO:Nobody Known Here";

    const RunResult result = Install(L"acl-refused", Definition(L"Acl Refused", item), folder);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    const Lines steps = StepTexts(LogLines(LogPath(L"AclRefused")));
    // The backup is taken first and succeeds. After the refusal with code 6, the item ends and the
    // install runs on to its end.
    EXPECT_TRUE(
        InOrder(steps, {L" - Success backing up security permissions",
                        L" - ERROR: Unable to modify security permissions - return error code: 6 (The SID "
                        L"for a trustee could not be found)",
                        L" - END ACLITEM (Security Permissions) Processing", L" - END Program Installation"}))
        << Utf8(Join(steps, L"\n"));
    const auto records = UninstallRecords(folder);
    ASSERT_TRUE(records);
    // The backup taken before the refusal gets no restore line.
    EXPECT_TRUE(records->Values(L"ACLCUSTOMLINE").empty());
}

// An item for uninstall time changes nothing now; the uninstaller makes the change.
TEST(PermissionItems, UninstallTimeItemRunsAtUninstall) {
    const std::wstring folder = FreshFolder(L"AclLater");
    platform::DeleteRegistryTree(HKEY_CURRENT_USER, L"Software\\ZEVAcl Test", RegistryView::View64);
    platform::WriteRegistryString(HKEY_CURRENT_USER, kAclKey, L"v", RegistryView::View64, L"x");
    const std::wstring before = KeyDacl();

    // ACLWHEN:Uninstall defers the grant until uninstall.
    const RunResult result = Install(L"acl-later", Definition(L"Acl Later", KeyItem(L"Uninstall")), folder);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(KeyDacl(), before);
    const auto records = UninstallRecords(folder);
    ASSERT_TRUE(records);
    // The record holds the grant itself, the same line an install-time item would run, not a
    // restore line.
    EXPECT_EQ(records->Values(L"ACLCUSTOMLINE"),
              Lines{L"-on \"HKEY_CURRENT_USER\\" + std::wstring(kAclKey) +
                    L"\" -ot reg -actn ace -ace \"n:S-1-5-32-545;p:read;m:grant;s:y;w:dacl\""});

    const RunResult removed = Uninstall(folder, L"AclLater");
    ASSERT_TRUE(removed.finished);
    // After uninstall the Users read entry is on the key. The exit code is not checked here.
    EXPECT_NE(KeyDacl().find(kUsersRead), std::wstring::npos);
    platform::DeleteRegistryTree(HKEY_CURRENT_USER, L"Software\\ZEVAcl Test", RegistryView::View64);
}

// The tool by itself: a registry key and a file changed, saved and put back; bad lines and damaged
// backups refused with their codes and their log.
TEST(PermissionTool, ChangesSavesAndRestores) {
    const std::wstring tool = JoinPath(BinFolder(), L"ZEV-SetACL.exe");
    // The work folder's name has %, & and Ü, to test quoting.
    const std::wstring work = FreshFolder(L"AclTool 100% & Ü");
    MakeFolders(work);
    const std::wstring log = JoinPath(work, L"out log.txt");
    const std::wstring backup = JoinPath(work, L"saved.dat");
    const std::wstring keyPath = L"Software\\ZEVAclTool\\Key & 100%";
    platform::WriteRegistryString(HKEY_CURRENT_USER, keyPath, L"v", RegistryView::View64, L"x");
    const std::wstring key = L"HKEY_CURRENT_USER\\" + keyPath;
    const std::wstring keyObject = L"CURRENT_USER\\" + keyPath;
    const std::wstring keyBefore = Dacl(keyObject, platform::SecuredObject::RegistryKey);

    // Every run appends the log path and uses the work folder as its current directory. It records
    // a failure if the tool did not finish, and returns the exit code.
    auto run = [&](const std::wstring& arguments) {
        const RunResult r = RunProgram(tool, arguments + L" -log \"" + log + L"\"", work);
        EXPECT_TRUE(r.finished);
        return r.exitCode;
    };
    // Saves the key's DACL, grants Everyone read and checks for the entry, then restores from the
    // backup and expects the original DACL back.
    EXPECT_EQ(run(L"-on \"" + key + L"\" -ot reg -actn list -lst \"f:sddl;w:d\" -bckp \"" + backup + L"\""),
              0u);
    EXPECT_EQ(run(L"-on \"" + key + L"\" -ot reg -actn ace -ace \"n:Everyone;p:read;m:grant;s:n;w:dacl\""),
              0u);
    // WD is the SDDL alias for Everyone.
    EXPECT_NE(Dacl(keyObject, platform::SecuredObject::RegistryKey).find(L"(A;CI;KR;;;WD)"),
              std::wstring::npos);
    // Uses the same placeholder object as the uninstall record's restore line.
    EXPECT_EQ(run(L"-on \"dummy entry\" -ot file -actn restore -bckp \"" + backup + L"\""), 0u);
    EXPECT_EQ(Dacl(keyObject, platform::SecuredObject::RegistryKey), keyBefore);

    // The folder item's exact line: the entry the tool set, as the security calls built it.
    EXPECT_EQ(
        run(L"-on \"" + work + L"\" -ot file -actn ace -ace \"n:S-1-5-32-545;p:read_ex;m:grant;s:y;w:dacl\""),
        0u);
    // The folder's DACL is not kept, so the check reads the tool's log report instead. The report
    // must show the DACL the tool set, including the users' read-and-execute entry.
    const auto report = platform::ReadFileBytes(log);
    ASSERT_TRUE(report);
    EXPECT_NE(TextFromFileBytes(*report).find(std::wstring(L"Access entry set on ") + work + L": D:"),
              std::wstring::npos);
    EXPECT_NE(TextFromFileBytes(*report).find(kUsersReadExecute), std::wstring::npos) << *report;

    // Each bad line, paired with the exit code the tool must give for it.
    struct Refusal {
        std::wstring arguments;
        unsigned long code;
    };
    // A backup with a header and one entry line, which the restore must refuse.
    platform::WriteFileBytes(JoinPath(work, L"damaged.dat"), "ZEV-SetACL backup 1\r\nfile\tC:\\x\r\n");
    // In order: an unknown action, an unknown account, an unknown permission, an unknown hive, a
    // missing object to list (backed up to saved.dat2 so saved.dat stays as it is), and the
    // damaged backup.
    const Refusal refusals[] = {
        {L"-on \"" + work + L"\" -ot file -actn jump", 3},
        {L"-on \"" + work + L"\" -ot file -actn ace -ace \"n:Nobody Known Here;p:read;m:grant;s:n;w:dacl\"",
         6},
        {L"-on \"" + work + L"\" -ot file -actn ace -ace \"n:Users;p:juggle;m:grant;s:n;w:dacl\"", 7},
        {L"-on \"HKEY_NOWHERE\\x\" -ot reg -actn ace -ace \"n:Users;p:read;m:grant;s:n;w:dacl\"", 20},
        {L"-on \"" + work + L"\\missing\" -ot file -actn list -lst \"f:sddl;w:d\" -bckp \"" + backup + L"2\"",
         5},
        {L"-on \"dummy entry\" -ot file -actn restore -bckp \"" + JoinPath(work, L"damaged.dat") + L"\"", 2},
    };
    for (const Refusal& r : refusals) {
        // The log is deleted before each run, so a nonempty log proves that this refusal was
        // logged.
        platform::DeleteFilePath(log);
        EXPECT_EQ(run(r.arguments), r.code) << Utf8(r.arguments);
        const auto text = platform::ReadFileBytes(log);
        EXPECT_TRUE(text && !text->empty()) << Utf8(r.arguments);
    }
    platform::DeleteRegistryTree(HKEY_CURRENT_USER, L"Software\\ZEVAclTool", RegistryView::View64);
}

// ---------------------------------------------------------------------------------------------------
// Rights: Wine accepts changes without keeping them, so the check finds nobody holding a right.

TEST(RightsItems, AddedRightLeavesItsReversal) {
    const std::wstring folder = FreshFolder(L"RightsProgram");
    // Adds two rights. The first is given in lower case and gets a reversal; the second carries
    // <NOUNINSTALL>.
    const RunResult result = Install(
        L"rights",
        Definition(L"Rights Test", {L"MODIFYRIGHTS:Administrators<TYPE>ADD<RIGHT>seservicelogonright",
                                    L"MODIFYRIGHTS:Users<TYPE>ADD<RIGHT>SeBatchLogonRight<NOUNINSTALL>"}),
        folder);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    const Lines steps = StepTexts(LogLines(LogPath(L"RightsTest")));
    // The log shows the right name with its normal capitals and both adds succeeding. The rights
    // step comes after the uninstall file path is known and before the scheduled tasks.
    EXPECT_TRUE(InOrder(
        steps,
        {L" - END Getting the Uninstall File Path", L" - BEGIN ModifyRights (Privileges) Processing",
         L" - ModifyRights: Add right SeServiceLogonRight for Administrators", L" - Success adding right",
         L" - ModifyRights: Add right SeBatchLogonRight for Users", L" - Success adding right",
         L" - At least one success, so refreshing policy for both the computer and the user",
         L" - END ModifyRights (Privileges) Processing",
         L" - BEGIN Processing Task Scheduler CREATE/DELETE Tasks"}))
        << Utf8(Join(steps, L"\n"));
    const auto records = UninstallRecords(folder);
    ASSERT_TRUE(records);
    // Only the first right gets a reversal. It names Administrators by the SID S-1-5-32-544 and
    // gives the right in its normal capitals.
    EXPECT_EQ(records->Values(L"MODIFYRIGHTS"), Lines{L"S-1-5-32-544<TYPE>REMOVE<RIGHT>SeServiceLogonRight"});

    const RunResult removed = Uninstall(folder, L"RightsTest");
    ASSERT_TRUE(removed.finished);
    // The uninstall runs the reversal. Since rights are not kept, only the exit code is checked.
    EXPECT_EQ(removed.exitCode, 0u);
}

// ---------------------------------------------------------------------------------------------------
// Trusted locations

TEST(TrustedLocations, EveryVersionNumberedAndRemovedByUninstall) {
    // The folder name has ö, & and %, which must reach the registry unchanged.
    const std::wstring folder = FreshFolder(L"Trusted Jörg & 100%");
    const std::wstring office = L"Software\\Microsoft\\Office\\";
    const std::wstring trusted = L"\\Access\\Security\\Trusted Locations";
    const RegistryView view = RegistryView::View32;
    // Clears each version's tree in the 32-bit view, which every read below also uses.
    for (const wchar_t* version : {L"12.0", L"14.0", L"15.0", L"16.0", L"17.0", L"18.0"})
        platform::DeleteRegistryTree(HKEY_CURRENT_USER, office + version, view);
    // Someone else's location keeps its number.
    platform::WriteRegistryString(HKEY_CURRENT_USER, office + L"16.0" + trusted + L"\\Location1", L"Path",
                                  view, L"D:\\theirs\\");
    // A custom prerequisite block handed to Definition, whose lines are written as given.
    const Lines prerequisite = {L"CUSTOMPREREQUISITE:Database", L"SPECIALFLAG:3",
                                L"FILE:C:\\windows\\win.ini", L"/CUSTOMPREREQUISITE"};
    // ACCESSTL adds a network location whose path has a percent sign and a trailing backslash.
    const RunResult result =
        Install(L"trusted", Definition(L"Trusted Test", {L"ACCESSTL:\\\\server\\share 100%\\"}, prerequisite),
                folder);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(
        Contains(StepTexts(LogLines(LogPath(L"TrustedTest"))),
                 L" - Added Access Trusted Location info for all versions from 2007 and greater to be "
                 L"installed during Registry operations later."));

    // For each version, the program folder goes at the first free number with a trailing
    // backslash, described as name and version with subfolders allowed. The network path goes at
    // the next number, and network locations are allowed on the base key. For 16.0 that is
    // Location2 and Location3; for the others, Location1 and Location2.
    for (const wchar_t* version : {L"12.0", L"14.0", L"15.0", L"16.0", L"17.0", L"18.0"}) {
        SCOPED_TRACE(Utf8(version));
        const std::wstring base = office + version + trusted;
        const int first = std::wstring(version) == L"16.0" ? 2 : 1;
        const std::wstring own = base + L"\\Location" + std::to_wstring(first);
        const std::wstring network = base + L"\\Location" + std::to_wstring(first + 1);
        EXPECT_EQ(platform::ReadRegistryString(HKEY_CURRENT_USER, own, L"Path", view), folder + L"\\");
        EXPECT_EQ(platform::ReadRegistryString(HKEY_CURRENT_USER, own, L"Description", view),
                  L"Trusted Test 1.0");
        EXPECT_EQ(platform::ReadRegistryDword(HKEY_CURRENT_USER, own, L"AllowSubfolders", view), 1u);
        EXPECT_EQ(platform::ReadRegistryString(HKEY_CURRENT_USER, network, L"Path", view),
                  L"\\\\server\\share 100%\\");
        EXPECT_EQ(platform::ReadRegistryDword(HKEY_CURRENT_USER, base, L"AllowNetworkLocations", view), 1u);
    }

    const RunResult removed = Uninstall(folder, L"TrustedTest");
    ASSERT_TRUE(removed.finished);
    EXPECT_EQ(removed.exitCode, 0u);
    // After uninstall, both numbered keys and the network flag must be gone for every version.
    for (const wchar_t* version : {L"12.0", L"14.0", L"15.0", L"16.0", L"17.0", L"18.0"}) {
        SCOPED_TRACE(Utf8(version));
        const std::wstring base = office + version + trusted;
        const int first = std::wstring(version) == L"16.0" ? 2 : 1;
        EXPECT_FALSE(platform::RegistryKeyExists(HKEY_CURRENT_USER,
                                                 base + L"\\Location" + std::to_wstring(first), view));
        EXPECT_FALSE(platform::RegistryKeyExists(HKEY_CURRENT_USER,
                                                 base + L"\\Location" + std::to_wstring(first + 1), view));
        EXPECT_FALSE(platform::ReadRegistryDword(HKEY_CURRENT_USER, base, L"AllowNetworkLocations", view));
    }
    // The other location keeps its number and its path.
    EXPECT_EQ(platform::ReadRegistryString(HKEY_CURRENT_USER, office + L"16.0" + trusted + L"\\Location1",
                                           L"Path", view),
              L"D:\\theirs\\");
    // Removes every version's tree again, so other tests find none of these keys.
    for (const wchar_t* version : {L"12.0", L"14.0", L"15.0", L"16.0", L"17.0", L"18.0"})
        platform::DeleteRegistryTree(HKEY_CURRENT_USER, office + version, view);
}

} // namespace
} // namespace zev::test
