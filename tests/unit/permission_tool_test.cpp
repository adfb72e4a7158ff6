/*
 * Tests three pieces of a permission tool. ParseArguments turns a command line into Arguments or
 * an error text. RegistryObjectName rewrites a registry path into a bare root-name form.
 * FormatBackupFile and ParseBackupFile write and read the file that the list action saves and
 * restore reads. Parsed unwraps a parse result so each test can read fields directly, while the
 * backup tests demand an exact round trip of awkward names and refusal of any damaged file as a
 * whole.
 */
#include <gtest/gtest.h>

#include "backup_file.h"
#include "core/codepage.h"
#include "object_names.h"
#include "setacl_arguments.h"

namespace zev::setacl {
namespace {

// A refusal is recorded as a non-fatal failure with its text. A default Arguments is then
// returned, so the test's remaining checks still run and fail on their own.
Arguments Parsed(const std::variant<Arguments, std::wstring>& result) {
    if (const auto* error = std::get_if<std::wstring>(&result))
        ADD_FAILURE() << "refused: " << WideToUtf8(*error);
    const auto* arguments = std::get_if<Arguments>(&result);
    return arguments ? *arguments : Arguments{};
}

// The exact line the setup program builds for a folder item, with a name that holds every awkward
// character: quotes keep it whole, nothing in it is read as an option.
TEST(PermissionToolArguments, AceLineAsSetupBuildsIt) {
    // Inside quotes, the spaces, percent sign, ampersand and "-ot reg" text all belong to the
    // object name. The later -ot file decides the type.
    const std::wstring folder = L"C:\\Données 100% & -ot reg\\x";
    const Arguments& a =
        Parsed(ParseArguments(L"-on \"" + folder +
                              L"\" -ot file -actn ace -ace \"n:S-1-5-32-545;p:read_ex;m:grant;"
                              L"s:y;w:dacl\" -log \"C:\\Temp\\ZEV-SetACLoutput1.dat\""));
    EXPECT_EQ(a.object, folder);
    EXPECT_EQ(a.type, ObjectType::File);
    EXPECT_EQ(a.action, Action::Ace);
    // The -ace value is split on semicolons into n, p, m, s and w parts; s:y marks the trustee as
    // a SID.
    EXPECT_EQ(a.ace.trustee, L"S-1-5-32-545");
    EXPECT_EQ(a.ace.permission, L"read_ex");
    EXPECT_EQ(a.ace.mode, L"grant");
    EXPECT_TRUE(a.ace.trusteeIsSid);
    EXPECT_EQ(a.logFile, L"C:\\Temp\\ZEV-SetACLoutput1.dat");
    // The line has no -rec option, so the action is not recursive.
    EXPECT_FALSE(a.recursive);
}

TEST(PermissionToolArguments, BackupAndRestoreLines) {
    const Arguments list = Parsed(ParseArguments(
        L"-on \"HKEY_CURRENT_USER\\Software\\A b\" -ot reg -actn list -lst \"f:sddl;w:d,o\" -rec cont_obj "
        L"-bckp \"C:\\P f\\UninstData\\zevaclrest2.dat\""));
    EXPECT_EQ(list.type, ObjectType::Registry);
    EXPECT_EQ(list.action, Action::List);
    // w:d,o in the -lst value selects the DACL and the owner and leaves the SACL out.
    EXPECT_TRUE(list.list.dacl);
    EXPECT_TRUE(list.list.owner);
    EXPECT_FALSE(list.list.sacl);
    EXPECT_TRUE(list.recursive);
    EXPECT_EQ(list.backupFile, L"C:\\P f\\UninstData\\zevaclrest2.dat");

    const Arguments restore = Parsed(
        ParseArguments(L"-on \"dummy entry\" -ot file -actn restore -bckp \"C:\\P\\zevaclrest1.dat\""));
    EXPECT_EQ(restore.action, Action::Restore);
    EXPECT_EQ(restore.backupFile, L"C:\\P\\zevaclrest1.dat");
}

TEST(PermissionToolArguments, RefusesWhatItCannotCarryOut) {
    // Each line lacks something its action needs or carries something unknown. An entry may not
    // name the SACL. list needs f:sddl, a known w letter and -bckp, and restore needs -bckp. A
    // trailing option without a value, or an unknown option such as -x, fails the whole line.
    const wchar_t* wrong[] = {
        L"",                                                             // no action
        L"-on C:\\x -ot file",                                           // no action
        L"-on C:\\x -ot disk -actn ace -ace \"n:Users;p:read;m:grant\"", // unknown type
        L"-on C:\\x -ot file -actn ace",                                 // no entry
        L"-on C:\\x -ot file -actn ace -ace \"n:Users;p:read\"",         // no mode
        L"-on C:\\x -ot file -actn ace -ace \"n:Users;p:read;m:grant;w:sacl\"",
        L"-on C:\\x -ot file -actn ace -ace \"garbage\"",
        L"-on C:\\x -ot file -actn list -lst \"f:sddl;w:d\"",        // no backup file
        L"-on C:\\x -ot file -actn list -lst \"f:csv;w:d\" -bckp b", // not the saved form
        L"-on C:\\x -ot file -actn list -lst \"f:sddl;w:q\" -bckp b",
        L"-ot file -actn ace -ace \"n:Users;p:read;m:grant\"", // no object
        L"-on C:\\x -ot file -actn restore",                   // no backup file
        L"-on C:\\x -ot file -actn move -bckp b",
        L"-on C:\\x -ot file -actn ace -ace \"n:Users;p:read;m:grant\" -log", // option without value
        L"-on C:\\x -ot file -actn ace -ace \"n:Users;p:read;m:grant\" -x y",
    };
    // WideToUtf8 gives gtest a printable form of the refused line.
    for (const wchar_t* line : wrong)
        EXPECT_TRUE(std::holds_alternative<std::wstring>(ParseArguments(line))) << WideToUtf8(line);
    // The log is found even on a line the tool refuses, so that the refusal reaches it.
    EXPECT_EQ(LogFileOf(L"-on C:\\x -actn nonsense -log \"C:\\T mp\\out.dat\""), L"C:\\T mp\\out.dat");
}

TEST(PermissionToolArguments, RegistryNames) {
    // Full and short root names, the short ones in any letter case, become a bare root name. The
    // rest of the path is copied unchanged, %x% included.
    EXPECT_EQ(RegistryObjectName(L"HKEY_LOCAL_MACHINE\\Software\\A"), L"MACHINE\\Software\\A");
    EXPECT_EQ(RegistryObjectName(L"hkcu\\Software\\Ä %x%"), L"CURRENT_USER\\Software\\Ä %x%");
    EXPECT_EQ(RegistryObjectName(L"HKCR\\.txt"), L"CLASSES_ROOT\\.txt");
    EXPECT_EQ(RegistryObjectName(L"HKU"), L"USERS");
    // A root outside the four mapped ones gives no name. So does a short name followed by more
    // letters.
    EXPECT_FALSE(RegistryObjectName(L"HKEY_PERFORMANCE_DATA\\x"));
    EXPECT_FALSE(RegistryObjectName(L"HKLMX\\Software"));
}

TEST(PermissionBackupFile, RoundTripKeepsEveryName) {
    // The names hold non-ASCII text, a tab, CR and LF, and a literal %25: the characters the line
    // format uses as separators and escapes. The round trip therefore shows they are escaped and
    // restored exactly.
    const std::vector<BackupEntry> entries = {
        {ObjectType::File, L"C:\\Données 100% & co\\日本", L"D:P(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)"},
        {ObjectType::Registry, L"HKEY_CURRENT_USER\\Software\\tab\there%25\r\nx", L"O:BAD:(A;;KA;;;SY)"},
    };
    const std::string bytes = FormatBackupFile(entries);
    const auto read = ParseBackupFile(bytes);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ((*read)[i].type, entries[i].type);
        EXPECT_EQ((*read)[i].object, entries[i].object);
        EXPECT_EQ((*read)[i].sddl, entries[i].sddl);
    }
}

// A restore from a damaged file would put wrong permissions back: every such file is refused whole.
TEST(PermissionBackupFile, RefusesDamagedFiles) {
    const std::string good = FormatBackupFile(
        {{ObjectType::File, L"C:\\a", L"D:(A;;FA;;;BA)"}, {ObjectType::File, L"C:\\b", L"D:(A;;FA;;;BA)"}});
    // A file is a UTF-8 mark, a version-1 header line and at least one tab-separated line of type,
    // object and descriptor, each line ending in CRLF. Dropping the last 2 bytes removes that CRLF
    // and is refused. A percent escape with too few digits, or a byte that is not UTF-8, is also
    // refused.
    const std::string cases[] = {
        "",
        std::string(kUtf8Mark) + "ZEV-SetACL backup 1\r\n",                       // no entry
        std::string(kUtf8Mark) + "ZEV-SetACL backup 2\r\nfile\tC:\\a\tD:\r\n",    // unknown version
        good.substr(0, good.size() - 2),                                          // cut off
        good.substr(0, good.size() - 9),                                          // cut inside an entry
        std::string(kUtf8Mark) + "ZEV-SetACL backup 1\r\ndisk\tC:\\a\tD:\r\n",    // unknown type
        std::string(kUtf8Mark) + "ZEV-SetACL backup 1\r\nfile\t\tD:\r\n",         // no object
        std::string(kUtf8Mark) + "ZEV-SetACL backup 1\r\nfile\tC:\\a\t\r\n",      // no descriptor
        std::string(kUtf8Mark) + "ZEV-SetACL backup 1\r\nfile\tC:\\a\tD:\tx\r\n", // extra field
        std::string(kUtf8Mark) + "ZEV-SetACL backup 1\r\nfile\tC:\\a%2\tD:\r\n",  // broken escape
        std::string(kUtf8Mark) + "ZEV-SetACL backup 1\r\nfile\tC:\\\xff\tD:\r\n", // not UTF-8
    };
    // The unchanged file parses, so each refusal below comes from its one change.
    EXPECT_TRUE(ParseBackupFile(good));
    for (const std::string& bytes : cases)
        EXPECT_FALSE(ParseBackupFile(bytes)) << bytes;
}

} // namespace
} // namespace zev::setacl
