// Registry statements, shortcuts, the uninstall definition file and the uninstall registration, checked
// on the machine after silent installs.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <map>

#include "core/codepage.h"
#include "core/text.h"
#include "harness/environment.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/package.h"
#include "harness/registry_keys.h"
#include "harness/shell_link_reader.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/registry_calls.h"
#include "platform/shell_folders.h"
#include "shared/expected_texts.h"
#include "system/registry_value.h"
#include "uninstall_definition.h"

namespace zev::test {
namespace {

using Lines = std::vector<std::wstring>;
using Values = std::map<std::wstring, StoredValue>;

// Every test definition gets VERSION:1.0, which is why display names, banners and registration
// keys below end in " 1.0". For example, Definition(L"ZEV Reg Test", body) leads to the key name
// "ZEV Reg Test 1.0". The header is always four lines, and the registration test relies on that
// when it inserts a line at index 3.
Lines Definition(const std::wstring& name, const Lines& body) {
    Lines lines = {L"<PROGRAMINFO>", L"NAME:" + name, L"VERSION:1.0", L"</PROGRAMINFO>"};
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

// Runs the package's setup silently into `folder` (removed first, with what an earlier run left).
RunResult InstallInto(const TestPackage& package, const std::wstring& folder,
                      const std::wstring& switches = {}) {
    RemoveTree(folder);
    package.CopySetup();
    // Switches are appended without a separator and /D= is not quoted. Callers therefore pass a
    // leading blank, as in " /CURRENTUSER", and folders without blanks.
    return package.Run(L"/SILENT /D=" + folder + switches);
}

// The log's lines with the timestamps of step lines taken off (" - ..."); blank and plain lines stay.
Lines LogWithoutTimes(const std::wstring& path) {
    Lines lines = LogLines(path);
    for (std::wstring& line : lines) {
        // Only lines that begin with a digit and hold " - " after their first character are cut
        // back to the " - " part. Lines such as "Install Error: ...", and blank lines, stay whole
        // and can be searched for verbatim.
        const std::size_t step = line.find(L" - ");
        if (step != std::wstring::npos && step > 0 && line[0] >= L'0' && line[0] <= L'9')
            line.erase(0, step);
    }
    return lines;
}

// The uninstall definition file as the uninstaller reads it; empty when it is missing or incomplete.
std::optional<uninstall::UninstallDefinition> UninstallRecords(const std::wstring& programFolder,
                                                               const wchar_t* name = L"ZEVun.dat") {
    return uninstall::ParseUninstallDefinition(FileLines(JoinPath(programFolder, name)));
}

// A missing or unreadable value becomes nullopt, which Describe prints as "(none)" so it can be
// compared with an expected absence.
std::optional<StoredValue> Value(HKEY root, const std::wstring& key, const std::wstring& name,
                                 RegistryView view) {
    const auto value = platform::ReadRegistryValue(root, key, name, view);
    if (!value)
        return std::nullopt;
    return StoredValue{value->type, value->data};
}

// Values are gathered into a map keyed by name, so comparisons with an expected map ignore the
// order in which the registry lists them. The call's own status is not looked at.
Values AllValues(HKEY root, const std::wstring& key, RegistryView view) {
    std::vector<std::pair<std::wstring, platform::RegistryValue>> read;
    platform::ReadAllValuesCode(root, key, view, read);
    Values values;
    for (auto& [name, value] : read)
        values[name] = StoredValue{value.type, value.data};
    return values;
}

// Because this ASSERT sits in a void helper, a failed write returns only from this helper, and the
// calling test goes on.
void Write(HKEY root, const std::wstring& key, const std::wstring& name, RegistryView view,
           const StoredValue& value) {
    ASSERT_TRUE(
        platform::WriteRegistryValue(root, key, name, view, platform::RegistryValue{value.type, value.data}))
        << key << L"\\" << name;
}

// Turning a value into text lets EXPECT_EQ show both sides readably, and lets a missing value be
// compared like any other. kBlob, for example, becomes its type number followed by ": 0 1 254
// 255".
std::wstring Describe(const std::optional<StoredValue>& value) {
    if (!value)
        return L"(none)";
    std::wstring text = L"type " + std::to_wstring(value->type) + L":";
    for (const std::uint8_t byte : value->data)
        text += L" " + std::to_wstring(byte);
    return text;
}

// The account the programs run under, as setup records it.
std::wstring ProcessUser() {
    // Name and domain each get 257 characters. When the account lookup fails or yields no domain,
    // the bare user name is returned; otherwise the result is "domain\name". It is compared with
    // the INSTALLED_UNDER_USER and LOGGEDON_USER_ACCOUNT lines later.
    wchar_t name[257];
    DWORD size = 257;
    GetUserNameW(name, &size);
    wchar_t domain[257];
    DWORD domainSize = 257;
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof sid;
    SID_NAME_USE use;
    if (LookupAccountNameW(nullptr, name, sid, &sidSize, domain, &domainSize, &use) && domain[0] != L'\0')
        return std::wstring(domain) + L"\\" + name;
    return name;
}

// ---------------------------------------------------------------------------------------------------
// Registry statements

const std::wstring kUser = L"HKEY_CURRENT_USER\\Software\\ZEV E2E Reg";
// Each full path used in definition text has a twin holding the same subkey without its root, for
// the registry calls. The two of a pair must change together.
const std::wstring kUserKey = L"Software\\ZEV E2E Reg";
const std::wstring kMachine32 = L"HKEY_LOCAL_MACHINE\\Software\\ZEV E2E Reg32";
const std::wstring kMachine32Key = L"Software\\ZEV E2E Reg32";
const std::wstring kMachine64 = L"HKEY_LOCAL_MACHINE\\Software\\ZEV E2E Reg64";
const std::wstring kMachine64Key = L"Software\\ZEV E2E Reg64";

// kBlob holds 0x00 and 0xFF bytes, so getting it back after the uninstall shows binary data
// survives the round trip. The undo record repeats these bytes as hex.
const StoredValue kBlob{regtype::Binary, {0x00, 0x01, 0xFE, 0xFF}};
// kMulti is written as a multi-string and then replaced by plain text, so the undo must bring back
// both its type and its bytes.
const StoredValue kMulti{regtype::MultiString, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}};

// What the registry holds before the install: values of several types, keys to delete, and a key of
// the same name in both views.
void PrepareRegistry() {
    // Both views are cleared for all three keys, so nothing an earlier run left in either view can
    // satisfy the checks.
    for (const RegistryView view : {RegistryView::View32, RegistryView::View64}) {
        platform::DeleteRegistryTree(HKEY_CURRENT_USER, kUserKey, view);
        platform::DeleteRegistryTree(HKEY_LOCAL_MACHINE, kMachine32Key, view);
        platform::DeleteRegistryTree(HKEY_LOCAL_MACHINE, kMachine64Key, view);
    }
    const auto v32 = RegistryView::View32;
    Write(HKEY_CURRENT_USER, kUserKey, L"Old", v32, TextValue(L"before"));
    Write(HKEY_CURRENT_USER, kUserKey, L"Count", v32, DwordValue(5));
    Write(HKEY_CURRENT_USER, kUserKey, L"Blob", v32, kBlob);
    Write(HKEY_CURRENT_USER, kUserKey, L"Multi", v32, kMulti);
    Write(HKEY_CURRENT_USER, kUserKey, L"Drop", v32, DwordValue(9));
    // Gone is a plain key to delete. Parent holds a child, so deleting Parent is expected to fail
    // with Error #5 and Child to stay.
    Write(HKEY_LOCAL_MACHINE, kMachine32Key + L"\\Gone", L"v", v32, TextValue(L"x"));
    Write(HKEY_LOCAL_MACHINE, kMachine32Key + L"\\Parent\\Child", L"c", v32, TextValue(L"stays"));
    // Twin gets different data in each view. That way the data left afterwards, and the data
    // restored later, show which view the [64BIT] delete hit.
    Write(HKEY_LOCAL_MACHINE, kMachine32Key + L"\\Twin", L"side", v32, TextValue(L"32"));
    Write(HKEY_LOCAL_MACHINE, kMachine32Key + L"\\Twin", L"side", RegistryView::View64, TextValue(L"64"));
}

// Every kind of statement runs once, including ones that must fail. The test then checks the log,
// the resulting registry, the undo records and finally the uninstall's restoration against each
// other.
TEST(RegistryPhase, StatementsChangeTheRegistryAndRecordTheirUndo) {
    PrepareRegistry();
    // The snapshot is taken after preparation. The uninstall must bring the user key back to
    // exactly these names, types and data.
    const Values userBefore = AllValues(HKEY_CURRENT_USER, kUserKey, RegistryView::View32);
    const std::wstring folder = L"C:\\zev-e2e\\registry";
    TestPackage package(L"system-registry");
    package.WriteFile(L"app.txt", "app");
    package.WriteFile(L"values.txt", "one\r\ntwo\r\n");
    package.WriteDefinition(Definition(
        L"ZEV Reg Test",
        {L"<INSTALL>",
         L"app.txt <TO> <PROGRAMFOLDER>",
         L"values.txt <TO> <PROGRAMFOLDER>",
         L"</INSTALL>",
         L"<REGISTRY>",
         L"DELETEVALUE:" + kUser + L"<VALUE>Blob",
         L"DELETEVALUE:" + kUser + L"<VALUE>Drop",
         L"DELETEVALUE:" + kUser + L"<VALUE>Missing",
         L"DELETEKEY:" + kMachine32 + L"\\Gone",
         L"DELETEKEY:" + kMachine32 + L"\\Parent",
         L"DELETEKEY:[64BIT]" + kMachine32 + L"\\Twin",
         L"CREATEKEY:" + kUser + L"\\Deep\\Er",
         L"CREATEKEY:" + kUser,
         L"CREATEKEY:[64BIT]" + kMachine64,
         L"SETKEYVALUE:" + kUser + L"<VALUE>Path<TO><PROGRAMFOLDER>",
         L"SETKEYVALUE:" + kUser + L"<VALUE>Old<TO>after",
         L"SETKEYVALUE:" + kUser + L"<VALUE>Old<TO>third<IF>AFT",
         L"SETKEYVALUE:" + kUser + L"<VALUE>Old<TO>never<IF><NOTEXIST>",
         L"SETKEYVALUE:" + kUser + L"<VALUE>Count<TO>&H10<TYPE>DWORD",
         L"SETKEYVALUE:" + kUser + L"<VALUE>Decimal<TO>-5<TYPE>DWORD",
         L"SETKEYVALUE:" + kUser + L"<VALUE>Fresh<TO>1<TYPE>DWORD<IF><NOTEXIST>",
         L"SETKEYVALUE:" + kUser + L"<VALUE>Nope<TO>x<IF><EXIST>",
         L"SETKEYVALUE:" + kUser + L"<VALUE>Expand<TO>%SystemRoot%\\zev",
         L"SETKEYVALUE:" + kUser + L"<VALUE>Percent<TO>100% sure",
         L"SETKEYVALUE:" + kUser + L"<VALUE>Multi<TO>flat",
         L"SETKEYVALUE:" + kUser + L"<VALUE>FromFile<TO>fallback<USING><PROGRAMFOLDER>\\values.txt<LINENUM>2",
         L"SETKEYVALUE:" + kUser + L"\\NoSuchKey<VALUE>x<TO>y",
         L"SETKEYVALUE:" + kUser + L"<VALUE>Bin<TO>00<TYPE>BINARY",
         L"SETKEYVALUE:[64BIT]" + kMachine64 + L"<VALUE>Bits<TO>64<TYPE>DWORD",
         L"SETKEYVALUE:[32BIT]" + kMachine32 + L"<VALUE>Bits<TO>32<TYPE>DWORD",
         L"SETKEYVALUE:" + kUser + L"<VALUE>(Default)<TO>default text",
         L"SETKEYVALUE:" + kUser + L"<VALUE>NoTo",
         L"</REGISTRY>",
         L"<MISCELLANEOUS>",
         L"KEEPLOGFILE:1",
         L"</MISCELLANEOUS>"}));

    // The exit code must be 0 even though several statements fail. Failed statements are logged,
    // not fatal.
    const RunResult result = InstallInto(package, folder);
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0u);

    // The log: every statement with its view and its outcome, the passes in their order.
    const std::wstring s32 = L" [32-bit registry]";
    const std::wstring s64 = L" [64-bit registry]";
    const std::wstring set = L" - SETKEYVALUE:" + kUser;
    // Untagged statements run in the 32-bit view. DELETEKEY and CREATEKEY lines lose their [64BIT]
    // tag in the log, while SETKEYVALUE lines keep theirs, and each line is followed by its
    // outcome. Refused conditions and the BINARY value "00" log Error #-1. The statement without
    // <TO> does not appear in this block at all.
    const Lines expectedLog = {
        L" - BEGIN Processing Registry",
        L" - Processing Registry as 32-Bit",
        L" - BEGIN Processing Registry DeleteValue Statements",
        L" - DELETEVALUE:" + kUser + L"<VALUE>Blob" + s32,
        L" - Success",
        L" - DELETEVALUE:" + kUser + L"<VALUE>Drop" + s32,
        L" - Success",
        L" - DELETEVALUE:" + kUser + L"<VALUE>Missing" + s32,
        L" - Failed (Error #2)",
        L" - END Processing Registry DeleteValue Statements",
        L" - BEGIN Processing Registry DeleteKey Statements",
        L" - DELETEKEY:" + kMachine32 + L"\\Gone" + s32,
        L" - Success",
        L" - DELETEKEY:" + kMachine32 + L"\\Parent" + s32,
        L" - Failed (Error #5)",
        L" - DELETEKEY:" + kMachine32 + L"\\Twin" + s64,
        L" - Success",
        L" - END Processing Registry DeleteKey Statements",
        L" - BEGIN Processing Registry CreateKey Statements",
        L" - CREATEKEY:" + kUser + L"\\Deep\\Er" + s32,
        L" - Success",
        L" - CREATEKEY:" + kUser + s32,
        L" - Failed (key already exists)",
        L" - CREATEKEY:" + kMachine64 + s64,
        L" - Success",
        L" - END Processing Registry CreateKey Statements",
        L" - BEGIN Processing Registry SetKeyValue Statements",
        set + L"<VALUE>Path<TO><PROGRAMFOLDER>" + s32,
        L" - Success",
        set + L"<VALUE>Old<TO>after" + s32,
        L" - Success",
        set + L"<VALUE>Old<TO>third<IF>AFT" + s32,
        L" - Success",
        set + L"<VALUE>Old<TO>never<IF><NOTEXIST>" + s32,
        L" - Failed (Error #-1)",
        set + L"<VALUE>Count<TO>&H10<TYPE>DWORD" + s32,
        L" - Success",
        set + L"<VALUE>Decimal<TO>-5<TYPE>DWORD" + s32,
        L" - Success",
        set + L"<VALUE>Fresh<TO>1<TYPE>DWORD<IF><NOTEXIST>" + s32,
        L" - Success",
        set + L"<VALUE>Nope<TO>x<IF><EXIST>" + s32,
        L" - Failed (Error #-1)",
        set + L"<VALUE>Expand<TO>%SystemRoot%\\zev" + s32,
        L" - Success",
        set + L"<VALUE>Percent<TO>100% sure" + s32,
        L" - Success",
        set + L"<VALUE>Multi<TO>flat" + s32,
        L" - Success",
        set + L"<VALUE>FromFile<TO>fallback<USING><PROGRAMFOLDER>\\values.txt<LINENUM>2" + s32,
        L" - Success",
        set + L"\\NoSuchKey<VALUE>x<TO>y" + s32,
        L" - Failed (Error #2)",
        set + L"<VALUE>Bin<TO>00<TYPE>BINARY" + s32,
        L" - Failed (Error #-1)",
        L" - SETKEYVALUE:[64BIT]" + kMachine64 + L"<VALUE>Bits<TO>64<TYPE>DWORD" + s64,
        L" - Success",
        L" - SETKEYVALUE:[32BIT]" + kMachine32 + L"<VALUE>Bits<TO>32<TYPE>DWORD" + s32,
        L" - Success",
        set + L"<VALUE>(Default)<TO>default text" + s32,
        L" - Success",
        L" - END Processing Registry SetKeyValue Statements",
        L" - END Processing Registry",
    };
    // Removing the timestamps lets the expected block be written out literally.
    const Lines log = LogWithoutTimes(LogPath(L"ZEVRegTest"));
    // The lines from the begin marker to the end marker must match line for line.
    EXPECT_EQ(LogBlock(log, L" - BEGIN Processing Registry", L" - END Processing Registry"), expectedLog);
    // The line without "<TO>" was dropped with its notice.
    EXPECT_NE(
        std::find(log.begin(), log.end(),
                  L"Install Error: One of the registry statements does not have a <VALUE> statement or does "
                  L"not have a <TO> statement. Both of these are required. If you want to set the value data "
                  L"of a value to nothing, then leave the text after the <TO> statement blank. Installation "
                  L"will now continue."),
        log.end());

    // Values, types and views after the install.
    const auto v32 = RegistryView::View32;
    const auto v64 = RegistryView::View64;
    const struct {
        HKEY root;
        std::wstring key;
        std::wstring name;
        RegistryView view;
        std::optional<StoredValue> value;
    } installed[] = {
        {HKEY_CURRENT_USER, kUserKey, L"Blob", v32, std::nullopt},
        {HKEY_CURRENT_USER, kUserKey, L"Drop", v32, std::nullopt},
        {HKEY_CURRENT_USER, kUserKey, L"Path", v32, TextValue(folder)},
        {HKEY_CURRENT_USER, kUserKey, L"Old", v32, TextValue(L"third")},
        {HKEY_CURRENT_USER, kUserKey, L"Count", v32, DwordValue(16)},
        {HKEY_CURRENT_USER, kUserKey, L"Decimal", v32, DwordValue(0xFFFFFFFB)},
        {HKEY_CURRENT_USER, kUserKey, L"Fresh", v32, DwordValue(1)},
        {HKEY_CURRENT_USER, kUserKey, L"Nope", v32, std::nullopt},
        {HKEY_CURRENT_USER, kUserKey, L"Expand", v32,
         StringValue(regtype::ExpandString, L"%SystemRoot%\\zev")},
        {HKEY_CURRENT_USER, kUserKey, L"Percent", v32, StringValue(regtype::String, L"100% sure")},
        {HKEY_CURRENT_USER, kUserKey, L"Multi", v32, TextValue(L"flat")},
        {HKEY_CURRENT_USER, kUserKey, L"FromFile", v32, TextValue(L"two")},
        {HKEY_CURRENT_USER, kUserKey, L"Bin", v32, std::nullopt},
        {HKEY_CURRENT_USER, kUserKey, L"", v32, TextValue(L"default text")},
        {HKEY_LOCAL_MACHINE, kMachine64Key, L"Bits", v64, DwordValue(64)},
        {HKEY_LOCAL_MACHINE, kMachine64Key, L"Bits", v32, std::nullopt},
        {HKEY_LOCAL_MACHINE, kMachine32Key, L"Bits", v32, DwordValue(32)},
        {HKEY_LOCAL_MACHINE, kMachine32Key, L"Bits", v64, std::nullopt},
        {HKEY_LOCAL_MACHINE, kMachine32Key + L"\\Twin", L"side", v32, TextValue(L"32")},
        {HKEY_LOCAL_MACHINE, kMachine32Key + L"\\Parent\\Child", L"c", v32, TextValue(L"stays")},
    };
    // Comparing Describe texts checks the type as well as the data.
    for (const auto& c : installed)
        EXPECT_EQ(Describe(Value(c.root, c.key, c.name, c.view)), Describe(c.value))
            << c.key << L"\\" << c.name;
    // Gone and the 64-bit Twin must be gone, Deep\Er must have been created, and the 64-bit key
    // must exist only in the 64-bit view.
    const struct {
        HKEY root;
        std::wstring key;
        RegistryView view;
        bool exists;
    } keys[] = {
        {HKEY_LOCAL_MACHINE, kMachine32Key + L"\\Gone", v32, false},
        {HKEY_LOCAL_MACHINE, kMachine32Key + L"\\Twin", v64, false},
        {HKEY_CURRENT_USER, kUserKey + L"\\Deep\\Er", v32, true},
        {HKEY_LOCAL_MACHINE, kMachine64Key, v64, true},
        {HKEY_LOCAL_MACHINE, kMachine64Key, v32, false},
    };
    for (const auto& c : keys)
        EXPECT_EQ(platform::RegistryKeyExists(c.root, c.key, c.view), c.exists) << c.key;

    // The undo statements, in the order of the changes, with the registration's last.
    const std::wstring undoSet = L"SETKEYVALUE:[32BIT]" + kUser + L"<VALUE>";
    const std::wstring undoDelete = L"DELETEVALUE:[32BIT]" + kUser + L"<VALUE>";
    const Lines expectedUndo = {
        undoSet + L"Blob<TO>0001FEFF<TYPE>HEX(3)",
        undoSet + L"Drop<TO>9<TYPE>DWORD",
        L"SETKEYVALUE:[32BIT]" + kMachine32 + L"\\Gone<VALUE>v<TO>x",
        L"CREATEKEY:[32BIT]" + kMachine32 + L"\\Gone",
        L"SETKEYVALUE:[64BIT]" + kMachine32 + L"\\Twin<VALUE>side<TO>64",
        L"CREATEKEY:[64BIT]" + kMachine32 + L"\\Twin",
        L"DELETEKEY:[32BIT]" + kUser + L"\\Deep",
        L"DELETEKEY:[32BIT]" + kUser + L"\\Deep\\Er",
        L"DELETEKEY:[64BIT]" + kMachine64,
        undoDelete + L"Path",
        undoSet + L"Old<TO>before",
        undoSet + L"Old<TO>after",
        undoSet + L"Count<TO>5<TYPE>DWORD",
        undoDelete + L"Decimal",
        undoDelete + L"Fresh",
        undoDelete + L"Expand",
        undoDelete + L"Percent",
        undoSet + L"Multi<TO>61000000620000000000<TYPE>HEX(7)",
        undoDelete + L"FromFile",
        L"DELETEVALUE:[64BIT]" + kMachine64 + L"<VALUE>Bits",
        L"DELETEVALUE:[32BIT]" + kMachine32 + L"<VALUE>Bits",
        undoDelete,
        L"DELETEKEY:[32BIT]HKEY_LOCAL_MACHINE\\" + std::wstring(kUninstallKeys) + L"ZEV Reg Test 1.0",
    };
    // A missing or incomplete record file gives nullopt, which stops the test here.
    const auto records = UninstallRecords(folder);
    ASSERT_TRUE(records);
    EXPECT_EQ(records->registry, expectedUndo);

    // The uninstaller carries them out from the last to the first: everything comes back, each value in
    // its own type.
    const RunResult uninstall = RunProgram(JoinPath(folder, L"Uninstall-ZEVRegTest.exe"),
                                           L"\"" + JoinPath(folder, L"ZEVun.dat") + L"\" /AUTO", L"C:\\");
    ASSERT_TRUE(uninstall.finished);
    EXPECT_EQ(uninstall.exitCode, 0u);
    // Map equality proves that names, types and data were restored, and that every value the
    // install added is gone.
    EXPECT_EQ(AllValues(HKEY_CURRENT_USER, kUserKey, v32), userBefore);
    EXPECT_EQ(Describe(Value(HKEY_CURRENT_USER, kUserKey, L"Blob", v32)), Describe(kBlob));
    EXPECT_EQ(Describe(Value(HKEY_LOCAL_MACHINE, kMachine32Key + L"\\Gone", L"v", v32)),
              Describe(TextValue(L"x")));
    // The 64-bit Twin value returns with its own data, not the 32-bit data.
    EXPECT_EQ(Describe(Value(HKEY_LOCAL_MACHINE, kMachine32Key + L"\\Twin", L"side", v64)),
              Describe(TextValue(L"64")));
    EXPECT_FALSE(platform::RegistryKeyExists(HKEY_CURRENT_USER, kUserKey + L"\\Deep", v32));
    EXPECT_FALSE(platform::RegistryKeyExists(HKEY_LOCAL_MACHINE, kMachine64Key, v64));
    // The registration key is recorded last and so undone first; it must be gone as well.
    EXPECT_FALSE(platform::RegistryKeyExists(HKEY_LOCAL_MACHINE,
                                             std::wstring(kUninstallKeys) + L"ZEV Reg Test 1.0", v32));
}

// ---------------------------------------------------------------------------------------------------
// Shortcuts

std::wstring Folder(int csidl) {
    // CSIDL numbers are turned into folder paths by the platform helper.
    return platform::SpecialFolderPath(csidl);
}

// One install covers every built-in location, a custom folder, a URL, the uninstaller, a name
// already taken, a missing target and a refused location. Each .lnk made is then read back field
// by field.
TEST(Shortcuts, LinksInEveryLocationReadBackThroughTheShell) {
    const std::wstring folder = L"C:\\zev-e2e\\links";
    const std::wstring program = JoinPath(folder, L"app.exe");
    const std::wstring tool = JoinPath(folder, L"bin\\tool.exe");
    const std::wstring uninstaller = JoinPath(folder, L"Uninstall-ZEVLinkTest.exe");
    const std::wstring userPrograms = JoinPath(Folder(CSIDL_PROGRAMS), L"ZEV Link Test 1.0");
    const std::wstring commonTools = JoinPath(Folder(CSIDL_COMMON_PROGRAMS), L"ZEV Link Tools");
    const std::wstring exists = JoinPath(Folder(CSIDL_DESKTOP), L"ZEV Link Exists.lnk");
    const std::wstring web = JoinPath(Folder(CSIDL_DESKTOP), L"ZEV Link Web.url");
    const std::wstring plainFolder = L"C:\\zev-e2e\\link-folder\\Sub";
    const std::wstring refused = JoinPath(Folder(CSIDL_STARTMENU), L"ZEV Link Menu.lnk");
    // The fields are target, arguments, working folder, icon file, icon index, description and
    // show command, checked in that order below. Without <ICON>, the target is its own icon at
    // index 0, the working folder is the target's folder and the description is the link's name.
    // Show commands are the Win32 values: MAX gives 3 (SW_SHOWMAXIMIZED), MIN gives 7
    // (SW_SHOWMINNOACTIVE), and no state gives 5 (SW_SHOW).
    const struct {
        std::wstring path;
        ShellLinkInfo link;
    } links[] = {
        {JoinPath(Folder(CSIDL_DESKTOP), L"ZEV Link Desk.lnk"),
         {program, L"/go \"x y\"", folder, JoinPath(folder, L"app.ico"), 1, L"ZEV Link Desk", 3}},
        {JoinPath(Folder(CSIDL_COMMON_DESKTOPDIRECTORY), L"ZEV Link DeskAll.lnk"),
         {program, L"", folder, program, 0, L"ZEV Link DeskAll", 5}},
        {JoinPath(userPrograms, L"ZEV Link Prog.lnk"),
         {tool, L"", JoinPath(folder, L"bin"), tool, 0, L"ZEV Link Prog", 7}},
        {JoinPath(commonTools, L"ZEV Link ProgAll.lnk"),
         {program, L"", folder, program, 0, L"ZEV Link ProgAll", 5}},
        {JoinPath(Folder(CSIDL_STARTUP), L"ZEV Link Start.lnk"),
         {program, L"", folder, program, 0, L"ZEV Link Start", 5}},
        {JoinPath(Folder(CSIDL_COMMON_STARTUP), L"ZEV Link StartAll.lnk"),
         {program, L"", folder, program, 0, L"ZEV Link StartAll", 5}},
        {JoinPath(plainFolder, L"ZEV Link Plain.lnk"),
         {program, L"", folder, program, 0, L"ZEV Link Plain", 5}},
        {JoinPath(userPrograms, L"Uninstall ZEV Link Test.lnk"),
         {uninstaller, L"\"" + JoinPath(folder, L"ZEVun.dat") + L"\"", folder, uninstaller, 0,
          L"Uninstall ZEV Link Test", 5}},
    };
    // Leftovers from earlier runs are deleted, so every link found afterwards was made by this
    // install.
    for (const auto& link : links)
        platform::DeleteFilePath(link.path);
    platform::DeleteFilePath(web);
    RemoveTree(userPrograms);
    RemoveTree(commonTools);
    RemoveTree(L"C:\\zev-e2e\\link-folder");
    // A link of the same name is already there: it stays as it is.
    platform::WriteFileBytes(exists, "not ours");
    // Whether the startup folders existed before the run decides whether the log announces
    // creating them, so it is recorded now.
    const bool startupExisted = platform::FolderExists(Folder(CSIDL_STARTUP));
    const bool commonStartupExisted = platform::FolderExists(Folder(CSIDL_COMMON_STARTUP));

    TestPackage package(L"system-links");
    package.WriteFile(L"app.exe", "app");
    package.WriteFile(L"app.ico", "icon");
    package.WriteFile(L"bin\\tool.exe", "tool");
    package.WriteDefinition(Definition(
        L"ZEV Link Test",
        {L"<INSTALL>",
         L"app.exe <TO> <PROGRAMFOLDER>",
         L"app.ico <TO> <PROGRAMFOLDER>",
         L"bin\\tool.exe <TO> <PROGRAMFOLDER>\\bin\\tool.exe",
         L"</INSTALL>",
         L"<LINKS>",
         L"<PROGRAMFOLDER>\\app.exe <LOCATION>DESKTOPUSER <NAME>ZEV Link Desk <ARGUMENTS>/go \"x y\" "
         L"<ICON><PROGRAMFOLDER>\\app.ico,1 <WINDOWSTATE>MAX",
         L"<PROGRAMFOLDER>\\app.exe <LOCATION>DESKTOPALL <NAME>ZEV Link DeskAll",
         L"<PROGRAMFOLDER>\\bin\\tool.exe <LOCATION>PROGRAMSUSER <NAME>ZEV Link Prog <WINDOWSTATE>MIN",
         L"<PROGRAMFOLDER>\\app.exe <LOCATION>PROGRAMSALL\\ZEV Link Tools <NAME>ZEV Link ProgAll",
         L"<PROGRAMFOLDER>\\app.exe <LOCATION>STARTUPUSER <NAME>ZEV Link Start",
         L"<PROGRAMFOLDER>\\app.exe <LOCATION>STARTUPALL <NAME>ZEV Link StartAll",
         L"<PROGRAMFOLDER>\\app.exe <LOCATION>" + plainFolder + L" <NAME>ZEV Link Plain",
         L"<PROGRAMFOLDER>\\app.exe <LOCATION>STARTMENUUSER <NAME>ZEV Link Menu",
         L"www.example.com/zev <LOCATION>DESKTOPUSER <NAME>ZEV Link Web",
         L"<UNINSTALLPROGRAM> <LOCATION>PROGRAMSUSER <NAME>Uninstall ZEV Link Test",
         L"<PROGRAMFOLDER>\\app.exe <LOCATION>DESKTOPUSER <NAME>ZEV Link Exists",
         L"<PROGRAMFOLDER>\\missing.exe <LOCATION>DESKTOPUSER <NAME>ZEV Link Missing",
         L"</LINKS>",
         L"<GUI>",
         L"STARTMENUCHECKVISIBLE:1",
         L"STARTMENUCHECKVALUE:0",
         L"</GUI>",
         L"<MISCELLANEOUS>",
         L"KEEPLOGFILE:1",
         L"</MISCELLANEOUS>"}));

    const RunResult result = InstallInto(package, folder);
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0u);

    // Paths are compared without regard to case; arguments, description, icon index and show
    // command must match exactly.
    for (const auto& expected : links) {
        const auto link = ReadShellLink(expected.path);
        ASSERT_TRUE(link) << expected.path;
        EXPECT_TRUE(EqualsNoCase(link->target, expected.link.target))
            << expected.path << L": " << link->target;
        EXPECT_EQ(link->arguments, expected.link.arguments) << expected.path;
        EXPECT_TRUE(EqualsNoCase(link->workingFolder, expected.link.workingFolder)) << expected.path;
        EXPECT_TRUE(EqualsNoCase(link->iconFile, expected.link.iconFile))
            << expected.path << L": " << link->iconFile;
        EXPECT_EQ(link->iconIndex, expected.link.iconIndex) << expected.path;
        EXPECT_EQ(link->description, expected.link.description) << expected.path;
        EXPECT_EQ(link->showCommand, expected.link.showCommand) << expected.path;
    }
    // A URL target yields an internet shortcut file with exactly these bytes, not a .lnk.
    EXPECT_EQ(platform::ReadFileBytes(web), "[InternetShortcut]\r\nURL=www.example.com/zev\r\n");
    // The file that was already there keeps its bytes.
    EXPECT_EQ(platform::ReadFileBytes(exists), "not ours");
    // A target that does not exist gives no link at all.
    EXPECT_FALSE(platform::FileExists(JoinPath(Folder(CSIDL_DESKTOP), L"ZEV Link Missing.lnk")));
    // The Start menu box is shown and unticked.
    EXPECT_FALSE(platform::FileExists(refused));

    // The log tells each link's way.
    const auto made = [](const std::wstring& target, const std::wstring& location, const Lines& middle) {
        // These are the lines for a link that was made: a blank line, the processing line with
        // target and location as written, the location's own lines passed in, then the two closing
        // lines.
        Lines lines = {L"", L" - Processing link: " + target + L"<TO>" + location,
                       L" - Preparing to create link"};
        lines.insert(lines.end(), middle.begin(), middle.end());
        lines.push_back(L" - Ready to create link");
        lines.push_back(L" - Link created successfully");
        return lines;
    };
    // The folder-creation line is added only when the folder was missing before the run.
    const auto creating = [](bool existed, const std::wstring& path) {
        return existed ? Lines{} : Lines{L" - Folder does not exist so creating it: " + path};
    };
    Lines expectedLog = {L" - BEGIN Processing Links"};
    const auto add = [&expectedLog](const Lines& lines) {
        expectedLog.insert(expectedLog.end(), lines.begin(), lines.end());
    };
    add(made(program, L"DESKTOPUSER", {L" - Link is for DesktopUser"}));
    add(made(program, L"DESKTOPALL", {L" - Link is for DesktopALL"}));
    add(made(tool, L"PROGRAMSUSER",
             {L" - Link is for ProgramsUser", L" - Folder does not exist so creating it: " + userPrograms}));
    add(made(program, L"PROGRAMSALL\\ZEV Link Tools",
             {L" - Link is for ProgramsALL", L" - Folder does not exist so creating it: " + commonTools}));
    add(made(program, L"STARTUPUSER", [&] {
        Lines l = {L" - Link is for StartupUser"};
        const Lines c = creating(startupExisted, Folder(CSIDL_STARTUP));
        l.insert(l.end(), c.begin(), c.end());
        return l;
    }()));
    add(made(program, L"STARTUPALL", [&] {
        Lines l = {L" - Link is for StartupALL"};
        const Lines c = creating(commonStartupExisted, Folder(CSIDL_COMMON_STARTUP));
        l.insert(l.end(), c.begin(), c.end());
        return l;
    }()));
    add(made(program, plainFolder,
             {L" - Link is for non-predefined/<&Hx> location",
              L" - Folder does not exist so creating it: " + plainFolder}));
    // A refused location stops after its location line, with no "Ready" line.
    add({L"", L" - Processing link: " + program + L"<TO>STARTMENUUSER", L" - Preparing to create link",
         L" - Link is for StartMenuUser",
         L" - Link not created because the user chose not to allow links to this location"});
    add(made(L"www.example.com/zev", L"DESKTOPUSER", {L" - Link is for DesktopUser"}));
    // The uninstaller link keeps the placeholder in its processing line, and notes that it points
    // to the uninstaller before "Preparing".
    add({L"", L" - Processing link: <UNINSTALLPROGRAM><TO>PROGRAMSUSER",
         L" - Link item points to the Uninstall program", L" - Preparing to create link",
         L" - Link is for ProgramsUser", L" - Ready to create link", L" - Link created successfully"});
    add({L"", L" - Processing link: " + program + L"<TO>DESKTOPUSER", L" - Preparing to create link",
         L" - Link is for DesktopUser",
         L" - Link cannot be created because a link with the same name already exists"});
    // A missing target is rejected before preparing, and is logged with its expanded path.
    add({L"", L" - Processing link: " + JoinPath(folder, L"missing.exe") + L"<TO>DESKTOPUSER",
         L" - ERROR: Link path is not valid - link not created"});
    // The summary line comes once, after all links, not once per failure.
    add({L"",
         L" - An error occurred trying to set one or more links so show message to user and then continue",
         L"", L" - END Processing Links"});
    EXPECT_EQ(LogBlock(LogWithoutTimes(LogPath(L"ZEVLinkTest")), L" - BEGIN Processing Links",
                       L" - END Processing Links"),
              expectedLog);

    // Every shortcut file, the one that was already there too, is the uninstaller's to delete, and so are
    // the folders made for them.
    const auto records = UninstallRecords(folder);
    ASSERT_TRUE(records);
    // The file that was already there is also listed for deletion. The created folders include the
    // custom folder's parent, which was missing too.
    for (const auto& link : links)
        EXPECT_NE(std::find(records->files.begin(), records->files.end(), link.path), records->files.end())
            << link.path;
    for (const std::wstring& path : {web, exists})
        EXPECT_NE(std::find(records->files.begin(), records->files.end(), path), records->files.end())
            << path;
    for (const std::wstring& created :
         {userPrograms, commonTools, plainFolder, platform::FolderOf(plainFolder)})
        EXPECT_NE(std::find(records->createdFolders.begin(), records->createdFolders.end(), created),
                  records->createdFolders.end())
            << created;
    // This removes the "not ours" file the test itself made.
    platform::DeleteFilePath(exists);
}

// /CURRENTUSER turns ALL locations into the current user's folders, and /ALLUSERS turns USER
// locations into the all-users folders. With both switches, the link lands in the all-users
// folder.
TEST(Shortcuts, ScopeSwitchesMoveLinksBetweenAllUsersAndTheCurrentUser) {
    const struct {
        const wchar_t* name;
        const wchar_t* switches;
        const wchar_t* location;
        int folder;
        int otherFolder;
    } cases[] = {
        {L"ZEV Scope One", L" /CURRENTUSER", L"DESKTOPALL", CSIDL_DESKTOP, CSIDL_COMMON_DESKTOPDIRECTORY},
        {L"ZEV Scope Two", L" /CURRENTUSER", L"PROGRAMSALL\\ZEV Scope", CSIDL_PROGRAMS,
         CSIDL_COMMON_PROGRAMS},
        {L"ZEV Scope Three", L" /ALLUSERS", L"STARTUPUSER", CSIDL_COMMON_STARTUP, CSIDL_STARTUP},
        {L"ZEV Scope Four", L" /CURRENTUSER /ALLUSERS", L"DESKTOPALL", CSIDL_COMMON_DESKTOPDIRECTORY,
         CSIDL_DESKTOP},
    };
    for (const auto& c : cases) {
        const std::wstring location(c.location);
        // sub is "ZEV Scope" only when the location names a subfolder. For case Two,
        // "PROGRAMSALL\ZEV Scope" puts the link in "ZEV Scope" under whichever programs folder is
        // chosen.
        const std::wstring sub = location.find(L'\\') == std::wstring::npos ? L"" : L"ZEV Scope";
        const std::wstring link = JoinPath(JoinPath(Folder(c.folder), sub), std::wstring(c.name) + L".lnk");
        const std::wstring other =
            JoinPath(JoinPath(Folder(c.otherFolder), sub), std::wstring(c.name) + L".lnk");
        platform::DeleteFilePath(link);
        // Both candidates are cleared, so finding one and not the other shows where the install
        // put the link.
        platform::DeleteFilePath(other);
        TestPackage package(std::wstring(L"system-") + c.name);
        package.WriteFile(L"app.exe", "app");
        package.WriteDefinition(Definition(
            c.name, {L"<INSTALL>", L"app.exe <TO> <PROGRAMFOLDER>", L"</INSTALL>", L"<LINKS>",
                     L"<PROGRAMFOLDER>\\app.exe <LOCATION>" + location + L" <NAME>" + c.name, L"</LINKS>"}));
        // All cases share one folder, which InstallInto removes before each run.
        const RunResult result = InstallInto(package, L"C:\\zev-e2e\\scope", c.switches);
        ASSERT_TRUE(result.finished);
        ASSERT_EQ(result.exitCode, 0u) << c.name;
        EXPECT_TRUE(platform::FileExists(link)) << link;
        EXPECT_FALSE(platform::FileExists(other)) << other;
        platform::DeleteFilePath(link);
    }
}

// With SHOWLINKCHANGEOPTION:1, the links must use built-in locations of one kind. A mix of ALL and
// USER, or only a custom folder, ends the run with exit code 2 and its reason. A lone DESKTOPALL
// link installs.
TEST(Shortcuts, ScopeChoiceNeedsLinksOfOneKind) {
    const std::wstring mixed =
        L"ERROR: You currently have specified both ALL and USER link locations. This is not recommended - "
        L"you "
        L"should pick one or the other. Normally Setup will allow a mixture (though not recommended) but "
        L"because "
        L"you have specified the SHOWLINKCHANGEOPTION:1 setting, you cannot continue. Setup will now end.";
    const std::wstring none =
        L"ERROR: You specified to use the SHOWLINKCHANGEOPTION:1, but in order for this to "
        L"work, you must have at least 1 link location that uses one of the built-in keywords "
        L"(DesktopALL, DesktopUser, ProgramsALL, etc.) Setup will now end.";
    const struct {
        const wchar_t* name;
        Lines locations;
        DWORD exitCode;
        std::wstring reason;
    } cases[] = {
        {L"ZEV Choice Mixed", {L"DESKTOPALL", L"PROGRAMSUSER"}, 2, mixed},
        {L"ZEV Choice None", {L"C:\\zev-e2e\\choice-links"}, 2, none},
        {L"ZEV Choice All", {L"DESKTOPALL"}, 0, L""},
    };
    for (const auto& c : cases) {
        const std::wstring link =
            JoinPath(Folder(CSIDL_COMMON_DESKTOPDIRECTORY), std::wstring(c.name) + L".lnk");
        platform::DeleteFilePath(link);
        // This clears the reason left by the previous case, so each case is checked against its
        // own reason.
        DeleteReturnError();
        TestPackage package(std::wstring(L"system-") + c.name);
        package.WriteFile(L"app.exe", "app");
        Lines body = {L"<INSTALL>", L"app.exe <TO> <PROGRAMFOLDER>", L"</INSTALL>",
                      L"<GUI>",     L"SHOWLINKCHANGEOPTION:1",       L"</GUI>",
                      L"<LINKS>"};
        for (const std::wstring& location : c.locations)
            body.push_back(L"<PROGRAMFOLDER>\\app.exe <LOCATION>" + location + L" <NAME>" + c.name);
        body.push_back(L"</LINKS>");
        package.WriteDefinition(Definition(c.name, body));
        const RunResult result = InstallInto(package, L"C:\\zev-e2e\\choice");
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
        if (c.exitCode != 0) {
            EXPECT_EQ(ReturnErrorText(), c.reason) << c.name;
        } else {
            // The all-users box stays ticked in a run without a window: the link stays with all users.
            EXPECT_TRUE(platform::FileExists(link));
            platform::DeleteFilePath(link);
        }
    }
}

// The middle link's folder cannot be made. The links on either side must still be made and
// recorded, and the install must still end with 0.
TEST(Shortcuts, AFolderThatCannotBeMadeCostsOnlyItsLink) {
    const std::wstring folder = L"C:\\zev-e2e\\links-bad";
    const std::wstring program = JoinPath(folder, L"app.exe");
    // The folder of the middle link lies below a file: it cannot be made.
    const std::wstring blocked = JoinPath(folder, L"blocker.txt\\Links");
    const std::wstring before = L"C:\\zev-e2e\\links-bad-before\\Sub";
    const std::wstring after = L"C:\\zev-e2e\\links-bad-after\\Sub";
    // Each top folder is removed, so the install creates both levels and both appear among the
    // created folders checked at the end.
    for (const std::wstring& made : {before, after})
        RemoveTree(platform::FolderOf(made));
    TestPackage package(L"system-links-bad");
    package.WriteFile(L"app.exe", "app");
    package.WriteFile(L"blocker.txt", "a file, not a folder");
    package.WriteDefinition(Definition(
        L"ZEV Link Bad",
        {L"<INSTALL>", L"app.exe <TO> <PROGRAMFOLDER>", L"blocker.txt <TO> <PROGRAMFOLDER>", L"</INSTALL>",
         L"<LINKS>", L"<PROGRAMFOLDER>\\app.exe <LOCATION>" + before + L" <NAME>ZEV Link Before",
         L"<PROGRAMFOLDER>\\app.exe <LOCATION>" + blocked + L" <NAME>ZEV Link Bad",
         L"<PROGRAMFOLDER>\\app.exe <LOCATION>" + after + L" <NAME>ZEV Link After", L"</LINKS>",
         L"<MISCELLANEOUS>", L"KEEPLOGFILE:1", L"</MISCELLANEOUS>"}));

    const RunResult result = InstallInto(package, folder);

    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(platform::FileExists(JoinPath(before, L"ZEV Link Before.lnk")));
    EXPECT_TRUE(platform::FileExists(JoinPath(after, L"ZEV Link After.lnk")));
    EXPECT_FALSE(platform::FolderExists(blocked));

    // The bad link says why it failed; the phase goes on and ends with the one message for all.
    const Lines log = LogBlock(LogWithoutTimes(LogPath(L"ZEVLinkBad")), L" - BEGIN Processing Links",
                               L" - END Processing Links");
    // Only the start of the error line is matched. The matched line is then used as is in the
    // order check below. The literal folder is the same as folder.
    const auto error = std::find_if(log.begin(), log.end(), [](const std::wstring& line) {
        return line.starts_with(L" - ERROR: The folder " +
                                JoinPath(L"C:\\zev-e2e\\links-bad", L"blocker.txt"));
    });
    ASSERT_NE(error, log.end());
    // InOrder checks that these lines come in this order; other lines may lie between them.
    EXPECT_TRUE(
        InOrder(log, {L" - Processing link: " + program + L"<TO>" + blocked,
                      L" - Folder does not exist so creating it: " + blocked, *error,
                      L" - ERROR: The link was supposed to be created, but an error occurred and it was not.",
                      L" - Processing link: " + program + L"<TO>" + after, L" - Link created successfully",
                      L" - An error occurred trying to set one or more links so show message to user and "
                      L"then continue"}));
    // A folder that cannot be made is not treated as a major link error anywhere in the log.
    EXPECT_FALSE(Contains(LogLines(LogPath(L"ZEVLinkBad")), L"**MAJOR LINK ERROR ENCOUNTERED!**"));

    // The uninstaller removes the links that were made and every folder made for them.
    const auto records = UninstallRecords(folder);
    ASSERT_TRUE(records);
    for (const std::wstring& link :
         {JoinPath(before, L"ZEV Link Before.lnk"), JoinPath(after, L"ZEV Link After.lnk")})
        EXPECT_NE(std::find(records->files.begin(), records->files.end(), link), records->files.end())
            << link;
    // Each custom folder and its parent must be recorded as created.
    for (const std::wstring& made : {before, platform::FolderOf(before), after, platform::FolderOf(after)})
        EXPECT_NE(std::find(records->createdFolders.begin(), records->createdFolders.end(), made),
                  records->createdFolders.end())
            << made;
    for (const std::wstring& made : {before, after})
        RemoveTree(platform::FolderOf(made));
}

// ---------------------------------------------------------------------------------------------------
// The uninstall definition file

std::wstring Repeat(std::size_t count) {
    return std::wstring(count, L'x');
}

TEST(UninstallFile, SmallPackageByteForByte) {
    // The name and version fill the banner line up to its star (58), one more (59), and more (63).
    const struct {
        std::size_t nameAndVersion;
        const wchar_t* bannerEnd;
    } cases[] = {{58, L"*"}, {59, L" *"}, {63, L" *"}};
    const std::wstring user = ProcessUser();
    for (const auto& c : cases) {
        // "ZEV File " is 9 characters and " 1.0" is 4, so name plus version is exactly
        // nameAndVersion long. For 58, 45 x's give a 54-character name, plus " 1.0". clean is the
        // name without blanks and is used in the uninstaller's file name.
        const std::wstring name = L"ZEV File " + Repeat(c.nameAndVersion - 4 - 9);
        const std::wstring clean = L"ZEVFile" + Repeat(c.nameAndVersion - 4 - 9);
        // Each case gets its own root, so the REMOVEPROGRAMFOLDERS lines differ per case and one
        // case's leftovers cannot feed another.
        const std::wstring root = L"C:\\zev-e2e-file" + std::to_wstring(c.nameAndVersion);
        const std::wstring folder = root + L"\\Parent\\App";
        RemoveTree(root);
        TestPackage package(L"system-file-" + std::to_wstring(c.nameAndVersion));
        package.WriteFile(L"a.txt", "a");
        package.WriteFile(L"sub\\deep\\b.txt", "b");
        package.WriteDefinition(Definition(
            name,
            {L"<INSTALL>", L"a.txt <TO> <PROGRAMFOLDER>",
             L"sub\\deep\\b.txt <TO> <PROGRAMFOLDER>\\sub\\deep\\b.txt", L"</INSTALL>", L"<UNINSTALLFILES>",
             L"<PROGRAMFOLDER>\\data.log", L"</UNINSTALLFILES>", L"<UNINSTALLREGISTRY>",
             L"remove it: DELETEKEY:HKEY_CURRENT_USER\\Software\\ZEV E2E File", L"</UNINSTALLREGISTRY>",
             L"<UNINSTALLRUNPROGRAMS>", L"<PROGRAMFOLDER>\\cleanup.exe /quiet", L"</UNINSTALLRUNPROGRAMS>",
             L"<MISCELLANEOUS>", L"OPENURLUNINSTALL:http://example.com/bye", L"</MISCELLANEOUS>"}));

        const RunResult result = InstallInto(package, folder);
        ASSERT_TRUE(result.finished);
        ASSERT_EQ(result.exitCode, 0u) << name;

        const std::wstring uninstaller = folder + L"\\Uninstall-" + clean + L".exe";
        // Placeholders appear expanded, and the UNINSTALLREGISTRY line loses its text before the
        // statement, with the registration's delete after it. Created folders follow the flag,
        // deepest first. The parents above the program folder appear under REMOVEPROGRAMFOLDERS,
        // also deepest first.
        const Lines expectedFile = {
            expected::kUninstallFileStars,
            expected::kUninstallFileTitle,
            L"*For " + name + L" 1.0" + c.bannerEnd,
            expected::kUninstallFileStars,
            L"",
            expected::UninstallerFileNameLine(L"Uninstall-" + clean + L".exe"),
            expected::UninstallerFullPathLine(uninstaller),
            L"",
            L"<PROGRAMINFO>",
            L"NAME:" + name,
            L"VERSION:1.0",
            L"TYPE:Application",
            L"MANUALUNINSTALLSUPPORT:YES",
            L"REMPROGFOLDER:1",
            L"ADMINREQ:1",
            L"USEDINSTALLMODE:100",
            L"INSTALLED_UNDER_USER:" + user,
            L"LOGGEDON_USER_ACCOUNT:" + user,
            L"64BITMODE:0",
            L"</PROGRAMINFO>",
            L"",
            L"<MISCELLANEOUS>",
            L"LANGUAGE:100",
            L"REQUIRESELEVATEDADMIN:0",
            L"UNINSTALLSHELLREFRESH:0",
            L"OPENURLUNINSTALL:http://example.com/bye",
            L"</MISCELLANEOUS>",
            L"",
            L"<UNINSTALLFILES>",
            folder + L"\\zevexec.dat",
            folder + L"\\sub\\deep\\b.txt",
            folder + L"\\a.txt",
            uninstaller,
            folder + L"\\data.log",
            expected::kCreatedFoldersFlag,
            folder + L"\\sub\\deep",
            folder + L"\\sub",
            L"</UNINSTALLFILES>",
            L"",
            L"<REGISTRY>",
            L"DELETEKEY:HKEY_CURRENT_USER\\Software\\ZEV E2E File",
            L"DELETEKEY:[32BIT]HKEY_LOCAL_MACHINE\\" + std::wstring(kUninstallKeys) + name + L" 1.0",
            L"</REGISTRY>",
            L"",
            L"<RUNPROGRAMS>",
            folder + L"\\cleanup.exe /quiet",
            L"</RUNPROGRAMS>",
            L"",
            L"<REMOVEPROGRAMFOLDERS>",
            root + L"\\Parent",
            root,
            L"</REMOVEPROGRAMFOLDERS>",
            L"",
            expected::UninstallFileEnd(name + L" 1.0"),
        };
        const std::wstring path = JoinPath(folder, L"ZEVun.dat");
        // The whole file is compared as bytes against what AnsiLines makes of the expected lines,
        // so every character of every line counts.
        EXPECT_EQ(platform::ReadFileBytes(path), AnsiLines(expectedFile)) << name;
        const auto attributes = platform::FileAttributes(path);
        ASSERT_TRUE(attributes);
        // Only the hidden and read-only bits are checked; all other attribute bits are masked off.
        EXPECT_EQ(*attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
                  static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    }
}

TEST(UninstallFile, LaterInstallsIntoTheSameFolderNeverOverwriteIt) {
    const std::wstring folder = L"C:\\zev-e2e\\second";
    RemoveTree(folder);
    TestPackage package(L"system-second");
    // Named so that it does not keep a copy of itself, which would count as a file already installed.
    const std::wstring program = package.Path(L"install.exe");
    // FALSE lets a copy left by an earlier run be replaced.
    CopyFileW(SetupExe().c_str(), program.c_str(), FALSE);
    int run = 0;
    // Each run installs a file of its own: files already in the folder would stop it. "/CLEAR" forgets
    // the registration of the run before, which would stop it too.
    const auto install = [&] {
        // Each call writes and installs the next file (file1.txt, file2.txt, ...) under the same
        // name and version.
        const std::wstring file = L"file" + std::to_wstring(++run) + L".txt";
        package.WriteFile(file, "data");
        package.WriteDefinition(
            Definition(L"ZEV Second", {L"<INSTALL>", file + L" <TO> <PROGRAMFOLDER>", L"</INSTALL>"}));
        // The package folder is the current folder, where the definition and the new file lie.
        const RunResult result = RunProgram(program, L"/SILENT /CLEAR /D=" + folder, package.Folder());
        ASSERT_TRUE(result.finished);
        ASSERT_EQ(result.exitCode, 0u);
    };
    // An absent value is read as an empty StoredValue instead of ending the test.
    const auto registered = [] {
        return StringData(Value(HKEY_LOCAL_MACHINE, std::wstring(kUninstallKeys) + L"ZEV Second 1.0",
                                L"UninstallString", RegistryView::View32)
                              .value_or(StoredValue{}));
    };

    install();
    const std::wstring first = JoinPath(folder, L"ZEVun.dat");
    // The first file's bytes are kept to prove that later runs leave it untouched.
    const auto firstBytes = platform::ReadFileBytes(first);
    ASSERT_TRUE(firstBytes);

    install();
    // The second run takes the next free name, ZEVun1.dat, and the registration's command now
    // points at it.
    const std::wstring second = JoinPath(folder, L"ZEVun1.dat");
    EXPECT_EQ(platform::ReadFileBytes(first), firstBytes);
    EXPECT_TRUE(UninstallRecords(folder, L"ZEVun1.dat"));
    EXPECT_EQ(registered(), L"\"" + JoinPath(folder, L"Uninstall-ZEVSecond.exe") + L"\" \"" + second + L"\"");

    // A name that exists but cannot be opened as a file is taken too.
    ASSERT_TRUE(platform::CreateFolder(JoinPath(folder, L"ZEVun2.dat")));
    // A folder named ZEVun2.dat takes up that name, so the third run is expected to write
    // ZEVun3.dat and leave the folder alone.
    install();
    EXPECT_TRUE(platform::FolderExists(JoinPath(folder, L"ZEVun2.dat")));
    EXPECT_TRUE(UninstallRecords(folder, L"ZEVun3.dat"));
    EXPECT_EQ(platform::ReadFileBytes(first), firstBytes);
}

// ---------------------------------------------------------------------------------------------------
// The uninstall registration

// The kilobytes of every file the install copied, as the registration counts them.
std::uint32_t InstalledKilobytes(const std::wstring& folder) {
    std::uint32_t total = 0;
    WIN32_FIND_DATAW data;
    platform::UniqueFind find(FindFirstFileW(JoinPath(folder, L"*").c_str(), &data));
    if (!find)
        return 0;
    do {
        const std::wstring name = data.cFileName;
        // Only the folder's top level is read, skipping subfolders and any name starting with
        // ZEVun. Each file is floored to whole kilobytes before adding, so a 1-byte a.txt counts
        // 0, and two 600-byte files also give 0. A folder that cannot be listed gives 0.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || StartsWithNoCase(name, L"ZEVun"))
            continue;
        // The size is joined into 64 bits before dividing, so files over 4 GB are not cut short;
        // the sum itself is 32-bit.
        total += static_cast<std::uint32_t>(((std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow) /
                                            1024);
    } while (FindNextFileW(find.get(), &data));
    return total;
}

// One case installs as 32-bit and one as 64-bit. Each must register only in its own view and
// record that view in its undo line.
TEST(UninstallRegistration, KeyInTheInstallsViewWithQuotedCommands) {
    const struct {
        const wchar_t* name;
        const wchar_t* clean;
        bool is64;
        RegistryView view;
        RegistryView otherView;
        const wchar_t* tag;
    } cases[] = {
        {L"ZEV Reg32 App", L"ZEVReg32App", false, RegistryView::View32, RegistryView::View64, L"[32BIT]"},
        {L"ZEV Reg64 App", L"ZEVReg64App", true, RegistryView::View64, RegistryView::View32, L"[64BIT]"},
    };
    for (const auto& c : cases) {
        const std::wstring key = std::wstring(kUninstallKeys) + c.name + L" 1.0";
        // Both views are cleared, so a key found afterwards in either view comes from this run.
        for (const RegistryView view : {RegistryView::View32, RegistryView::View64})
            platform::DeleteRegistryTree(HKEY_LOCAL_MACHINE, key, view);
        const std::wstring folder = std::wstring(L"C:\\zev-e2e\\") + c.clean;
        TestPackage package(std::wstring(L"system-") + c.clean);
        package.WriteFile(L"a.txt", "a");
        Lines body = {L"<INSTALL>",       L"a.txt <TO> <PROGRAMFOLDER>", L"</INSTALL>",
                      L"<PUBLISHERINFO>", L"PUBLISHER:My Company",       L"PUBLISHERURL:www.zev-e2e.example",
                      L"</PUBLISHERINFO>"};
        Lines lines = Definition(c.name, body);
        // begin() + 3 is just before </PROGRAMINFO> in Definition's four-line header.
        if (c.is64)
            lines.insert(lines.begin() + 3, L"INSTALLAS64BIT:1");
        package.WriteDefinition(lines);

        const RunResult result = InstallInto(package, folder);
        ASSERT_TRUE(result.finished);
        ASSERT_EQ(result.exitCode, 0u) << c.name;

        const std::wstring command =
            L"\"" + folder + L"\\Uninstall-" + c.clean + L".exe\" \"" + folder + L"\\ZEVun.dat\"";
        // Exact map equality means the key holds these ten values and no others, so PUBLISHER
        // itself is not stored. URLInfoAbout and HelpLink both take PUBLISHERURL, DisplayVersion
        // keeps a leading blank and InstallLocation ends in a backslash. The quiet command is the
        // plain one plus " /AUTO". EstimatedSize is worked out from the folder after the install.
        const Values expected = {
            {L"DisplayName", TextValue(std::wstring(c.name) + L" 1.0")},
            {L"DisplayVersion", TextValue(L" 1.0")},
            {L"UninstallString", TextValue(command)},
            {L"QuietUninstallString", TextValue(command + L" /AUTO")},
            {L"URLInfoAbout", TextValue(L"www.zev-e2e.example")},
            {L"HelpLink", TextValue(L"www.zev-e2e.example")},
            {L"NoModify", DwordValue(1)},
            {L"NoRepair", DwordValue(1)},
            {L"EstimatedSize", DwordValue(InstalledKilobytes(folder))},
            {L"InstallLocation", TextValue(folder + L"\\")},
        };
        EXPECT_EQ(AllValues(HKEY_LOCAL_MACHINE, key, c.view), expected) << c.name;
        // The key must exist only in the view the program was installed for.
        EXPECT_FALSE(platform::RegistryKeyExists(HKEY_LOCAL_MACHINE, key, c.otherView)) << c.name;
        const auto records = UninstallRecords(folder);
        ASSERT_TRUE(records && !records->registry.empty());
        // Removing the registration is the last undo record, and it carries that view's tag.
        EXPECT_EQ(records->registry.back(),
                  L"DELETEKEY:" + std::wstring(c.tag) + L"HKEY_LOCAL_MACHINE\\" + key);
    }
}

} // namespace
} // namespace zev::test
