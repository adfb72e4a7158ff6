/*
 * Checks ComputeDefaultFolder against FakeDisk, an in-memory FolderProbe. The probe decides which
 * folders exist and can be created, and it records removals. The function's result, a
 * DefaultFolderChoice, is compared field by field: refusal, InitText1, progpath, FinalDirPath,
 * thelet and dlpath. AdminInput and StandardDisk give the common starting point, and each test
 * changes one input or one disk fact from there.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/text.h"
#include "definition/default_folder.h"

namespace zev {
namespace {

// Drives C: and D: with some folders on them. A folder can be made when its parent exists, it does
// not exist yet and its drive is not read-only.
class FakeDisk : public FolderProbe {
public:
    // Existing folders, stored without a trailing backslash. Drive roots are not listed here.
    std::set<std::wstring> folders;
    // Drive letters on which CreateFolder fails. They are compared with the path's first character
    // exactly as stored.
    std::set<wchar_t> readOnlyDrives;
    // Every path RemoveFolder was asked to remove, including paths that did not exist.
    std::vector<std::wstring> removed;

    bool FolderExists(const std::wstring& path) override {
        const std::wstring folder = Normal(path);
        // After normalising, "C:\\" and "C:" are both two characters long. Only C: and D: exist as
        // drives, so a path on E: never exists.
        return folder.size() == 2 ? (folder == L"C:" || folder == L"D:") : folders.count(folder) > 0;
    }
    bool CreateFolder(const std::wstring& path) override {
        const std::wstring folder = Normal(path);
        const std::size_t slash = folder.find_last_of(L'\\');
        // Creation fails if the folder already exists, has no backslash, lacks its parent or lies
        // on a read-only drive. For example "C:\\Program Files\\Vendor\\Tool" fails because
        // "C:\\Program Files\\Vendor" is missing.
        if (FolderExists(folder) || slash == std::wstring::npos || !FolderExists(folder.substr(0, slash)) ||
            readOnlyDrives.count(folder[0]) > 0)
            return false;
        folders.insert(folder);
        return true;
    }
    bool RemoveFolder(const std::wstring& path) override {
        // The request is recorded before erasing, so a test can see that removal was asked for
        // even when nothing was removed.
        removed.push_back(Normal(path));
        return folders.erase(Normal(path)) > 0;
    }

private:
    static std::wstring Normal(const std::wstring& path) { return WithoutTrailingBackslash(path); }
};

DefaultFolderInput AdminInput() {
    DefaultFolderInput input;
    input.name = L"My App";
    // The version starts with a blank, so name and version join as "My App 1.0" with no separator
    // added by the code.
    input.version = L" 1.0";
    input.programFilesFolder = L"C:\\Program Files";
    input.standardUserBaseFolder = L"C:\\Users\\t\\AppData\\Roaming";
    input.windowsFolder = L"C:\\Windows";
    input.systemFolder = L"C:\\Windows\\system32";
    input.initCurrentDir = L"D:\\Package";
    return input;
}

FakeDisk StandardDisk() {
    FakeDisk disk;
    // "C:\\Windows\\system32" is not listed, and "D:\\Apps" and "D:\\Package" give a second drive
    // to fall back to.
    disk.folders = {L"C:\\Program Files",
                    L"C:\\Users",
                    L"C:\\Users\\t",
                    L"C:\\Users\\t\\AppData",
                    L"C:\\Users\\t\\AppData\\Roaming",
                    L"D:\\Apps",
                    L"D:\\Package",
                    L"C:\\Windows"};
    return disk;
}

TEST(DefaultFolder, NameAndVersionBelowProgramFiles) {
    FakeDisk disk = StandardDisk();
    const std::set<std::wstring> before = disk.folders;
    const DefaultFolderChoice choice = ComputeDefaultFolder(AdminInput(), disk);
    // Without a refusal, InitText1 is the base, a backslash, then the name and version. The base
    // also appears in progpath and FinalDirPath.
    EXPECT_EQ(choice.refusal, DefaultFolderChoice::Refusal::None);
    EXPECT_EQ(choice.InitText1, L"C:\\Program Files\\My App 1.0");
    EXPECT_EQ(choice.progpath, L"C:\\Program Files");
    EXPECT_EQ(choice.FinalDirPath, L"C:\\Program Files");
    EXPECT_EQ(choice.thelet, L"C");
    EXPECT_FALSE(choice.dlpath);
    // The folders created to test writability are removed, so the set is as before.
    EXPECT_EQ(disk.folders, before); // the test folders are gone again
}

TEST(DefaultFolder, Choices) {
    const struct {
        const wchar_t* what;
        std::wstring initialBasePath;
        std::wstring initialFolder;
        std::wstring commandLine;
        const wchar_t* selected;
        bool dlpath;
    } cases[] = {
        {L"initial folder", L"", L"Tool", L"", L"C:\\Program Files\\Tool", false},
        {L"initial folder that cannot be made at once", L"", L"Vendor\\Tool", L"",
         L"C:\\Program Files\\Vendor\\Tool", true},
        {L"existing base path", L"D:\\Apps", L"", L"", L"D:\\Apps\\My App 1.0", false},
        {L"missing base path", L"D:\\Nowhere", L"", L"", L"C:\\Program Files\\My App 1.0", false},
        {L"drive as base path", L"D:", L"", L"", L"D:\\My App 1.0", false},
        {L"quoted /D=", L"", L"", L"/SILENT /D=\"E:\\Custom Dir\" /NORESTART", L"E:\\Custom Dir", false},
        {L"plain /D=", L"", L"", L"/d=E:\\Other /NORESTART", L"E:\\Other", false},
    };
    for (const auto& c : cases) {
        DefaultFolderInput input = AdminInput();
        input.initialBasePath = c.initialBasePath;
        input.initialFolder = c.initialFolder;
        input.commandLine = c.commandLine;
        FakeDisk disk = StandardDisk();
        const DefaultFolderChoice choice = ComputeDefaultFolder(input, disk);
        EXPECT_EQ(choice.InitText1, c.selected) << c.what;
        EXPECT_EQ(choice.dlpath, c.dlpath) << c.what;
    }
}

TEST(DefaultFolder, AnExistingFolderIsNeverRemoved) {
    FakeDisk disk = StandardDisk();
    // The default folder already exists before the call.
    disk.folders.insert(L"C:\\Program Files\\My App 1.0");
    const DefaultFolderChoice choice = ComputeDefaultFolder(AdminInput(), disk);
    EXPECT_TRUE(choice.dlpath);
    EXPECT_EQ(choice.InitText1, L"C:\\Program Files\\My App 1.0");
    EXPECT_TRUE(disk.folders.count(L"C:\\Program Files\\My App 1.0"));
    // Any removal must have been of other folders, never of the one that was there before.
    for (const std::wstring& folder : disk.removed)
        EXPECT_NE(folder, L"C:\\Program Files\\My App 1.0");
}

TEST(DefaultFolder, OtherDriveWhenNothingCanBeMadeOnTheFirst) {
    FakeDisk disk = StandardDisk();
    // C: is read-only and the package folder is on D:, so D: is chosen as the drive.
    disk.readOnlyDrives = {L'C'};
    const DefaultFolderChoice choice = ComputeDefaultFolder(AdminInput(), disk);
    EXPECT_EQ(choice.refusal, DefaultFolderChoice::Refusal::None);
    EXPECT_EQ(choice.thelet, L"D");

    disk.readOnlyDrives = {L'C', L'D'};
    // When neither drive can take a folder, the result is refused for lack of rights.
    EXPECT_EQ(ComputeDefaultFolder(AdminInput(), disk).refusal,
              DefaultFolderChoice::Refusal::InsufficientRights);
}

TEST(DefaultFolder, StandardUserBases) {
    const struct {
        std::wstring initialBasePath;
        DefaultFolderChoice::Refusal refusal;
        const wchar_t* selected;
    } cases[] = {
        {L"", DefaultFolderChoice::Refusal::None, L"C:\\Users\\t\\AppData\\Roaming\\My App 1.0"},
        {L"D:\\Apps", DefaultFolderChoice::Refusal::None, L"D:\\Apps\\My App 1.0"},
        {L"C:\\Program Files\\Sub", DefaultFolderChoice::Refusal::None,
         L"C:\\Users\\t\\AppData\\Roaming\\My App 1.0"},
        {L"c:\\windows\\Apps", DefaultFolderChoice::Refusal::AdminRequired, L""},
        {L"X:\\C:\\WINDOWS\\SYSTEM32", DefaultFolderChoice::Refusal::AdminRequired, L""},
    };
    for (const auto& c : cases) {
        DefaultFolderInput input = AdminInput();
        input.standardUserInstall = true;
        input.initialBasePath = c.initialBasePath;
        FakeDisk disk = StandardDisk();
        // Sub exists, so the third row is replaced because of where it lies, not because it is
        // missing.
        disk.folders.insert(L"C:\\Program Files\\Sub");
        const DefaultFolderChoice choice = ComputeDefaultFolder(input, disk);
        EXPECT_EQ(choice.refusal, c.refusal) << c.initialBasePath;
        EXPECT_EQ(choice.InitText1, c.selected) << c.initialBasePath;
    }
}

TEST(DefaultFolder, WithoutABaseTheDriveDecides) {
    DefaultFolderInput input = AdminInput();
    // With no Program Files path given, the drive of initCurrentDir decides where the base is
    // looked for.
    input.programFilesFolder.clear();
    input.initCurrentDir = L"C:\\Package";

    // "C:\Program Files" exists: it becomes the base.
    FakeDisk withProgramFiles = StandardDisk();
    // The package folder has to exist on the disk, because StandardDisk lists only D:\\Package.
    withProgramFiles.folders.insert(L"C:\\Package");
    EXPECT_EQ(ComputeDefaultFolder(input, withProgramFiles).InitText1, L"C:\\Program Files\\My App 1.0");

    // It could be made: no base. The folder list stays where it is, and offers its own folder, unless it
    // shows no lettered drive: then it goes to the root of the drive.
    const struct {
        const wchar_t* initCurrentDir;
        const wchar_t* shown;
    } cases[] = {
        {L"C:\\Package", L"C:\\Package"},
        {L"\\\\server\\share\\Package", L"C:\\"},
    };
    for (const auto& c : cases) {
        input.initCurrentDir = c.initCurrentDir;
        FakeDisk without = StandardDisk();
        // Program Files is missing but could be made, because C: is writable.
        without.folders.erase(L"C:\\Program Files");
        without.folders.insert(c.initCurrentDir);
        const DefaultFolderChoice choice = ComputeDefaultFolder(input, without);
        EXPECT_EQ(choice.progpath, L"") << c.initCurrentDir;
        EXPECT_EQ(choice.thelet, L"C") << c.initCurrentDir;
        EXPECT_EQ(choice.FinalDirPath, c.shown) << c.initCurrentDir;
        EXPECT_EQ(choice.InitText1, c.shown) << c.initCurrentDir;
        // The Program Files folder made while probing is removed again.
        EXPECT_FALSE(without.folders.count(L"C:\\Program Files")) << c.initCurrentDir;
    }
}

} // namespace
} // namespace zev
