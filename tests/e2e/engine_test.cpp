// The install engine under Wine: files and folders, the log, versions and components, error modes.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/text.h"
#include "harness/environment.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/package.h"
#include "harness/registry_keys.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/registry.h"
#include "shared/expected_texts.h"

namespace zev::test {
namespace {

// Registry key, under HKEY_CURRENT_USER in the 64-bit view, where the registration test reads the
// version recorded for zvreg.dll; the test deletes the whole tree first so a value from an earlier
// run cannot pass the check.
constexpr wchar_t kRegisteredKey[] = L"Software\\ZEVTest\\Registered";

// Builds a definition with PROGRAMINFO, MISCELLANEOUS and INSTALL sections in that order, version
// fixed at 1.0; MISCELLANEOUS is written even when `miscellaneous` is empty, so a call with only
// install lines still gets an empty section between the tags.
std::vector<std::wstring> Definition(const std::wstring& name, const std::vector<std::wstring>& install,
                                     const std::vector<std::wstring>& miscellaneous = {}) {
    std::vector<std::wstring> lines = {L"<PROGRAMINFO>", L"NAME:" + name, L"VERSION:1.0", L"</PROGRAMINFO>",
                                       L"<MISCELLANEOUS>"};
    lines.insert(lines.end(), miscellaneous.begin(), miscellaneous.end());
    lines.push_back(L"</MISCELLANEOUS>");
    lines.push_back(L"<INSTALL>");
    lines.insert(lines.end(), install.begin(), install.end());
    lines.push_back(L"</INSTALL>");
    return lines;
}

// A fresh program folder for one test, removed first.
std::wstring ProgramFolderFor(const std::wstring& name) {
    // Every program folder sits under C:\zev-e2e, so a test's name picks its folder, e.g.
    // "EngineFiles" gives C:\zev-e2e\EngineFiles, emptied before the run so files from an earlier
    // run cannot pass the checks.
    const std::wstring folder = L"C:\\zev-e2e\\" + name;
    RemoveTree(folder);
    return folder;
}

std::wstring InstallTo(const std::wstring& folder) {
    // Quotes the folder so a path with spaces stays one argument, e.g. C:\zev-e2e\EngineFiles
    // gives /SILENT /D="C:\zev-e2e\EngineFiles".
    return L"/SILENT /D=\"" + folder + L"\"";
}

TEST(InstallSequence, FilesFoldersAndLog) {
    TestPackage package(L"engine-files");
    package.CopySetup();
    package.WriteFile(L"a.txt", "alpha\r\n");
    package.WriteFile(L"bin\\tool.exe", "tool bytes");
    package.WriteFile(L"docs\\readme.txt", "read me");
    package.WriteFile(L"docs\\guide.txt", "guide");
    package.WriteFile(L"docs\\skip.doc", "not a text file");
    package.WriteFile(L"tree\\top.txt", "top");
    package.WriteFile(L"tree\\x\\y.txt", "y");
    package.WriteFile(L"tree\\x\\deeper\\z.dat", "z");
    package.WriteFile(L"ro.txt", "read-only source");
    // Marks the source read-only before the run so the check on the installed ro.txt can see
    // whether the mark was carried over.
    SetFileAttributesW(package.Path(L"ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    package.WriteDefinition(
        Definition(L"Engine Files",
                   {L"a.txt<TO><PROGRAMFOLDER>", L"bin\\tool.exe<TO><PROGRAMFOLDER>\\bin\\tool.exe",
                    L"docs\\*.txt<TO><PROGRAMFOLDER>\\docs", L"tree\\*.*<RECURSIVE><TO><PROGRAMFOLDER>\\tree",
                    L"a.txt<TO><PROGRAMFOLDER>\\renamed\\b.txt", L"ro.txt<TO><PROGRAMFOLDER>"},
                   {L"KEEPLOGFILE:1"}));
    const std::wstring folder = ProgramFolderFor(L"EngineFiles");

    // Runs setup with the package's arguments and waits; `finished` says whether it ended, and
    // only then is `exitCode` checked.
    const RunResult result = package.Run(InstallTo(folder));

    ASSERT_TRUE(result.finished);
    // On a nonzero code the error text the run left behind is printed with the failure, or nothing
    // when there is none.
    EXPECT_EQ(result.exitCode, 0u) << ReturnErrorText().value_or(L"");
    const std::pair<const wchar_t*, const char*> files[] = {
        {L"a.txt", "alpha\r\n"},          {L"bin\\tool.exe", "tool bytes"}, {L"docs\\readme.txt", "read me"},
        {L"docs\\guide.txt", "guide"},    {L"tree\\top.txt", "top"},        {L"tree\\x\\y.txt", "y"},
        {L"tree\\x\\deeper\\z.dat", "z"}, {L"renamed\\b.txt", "alpha\r\n"}, {L"ro.txt", "read-only source"},
    };
    // Each row names a file relative to the program folder and the exact bytes it must hold;
    // renamed\b.txt must hold a.txt's bytes, since one source may go to two targets under
    // different names.
    for (const auto& [relative, bytes] : files)
        EXPECT_EQ(FileBytes(JoinPath(folder, relative)), bytes)
            << std::string(relative, relative + wcslen(relative));
    // The docs\*.txt wildcard must pass over skip.doc though it sits in the same source folder.
    EXPECT_FALSE(platform::FileExists(JoinPath(folder, L"docs\\skip.doc")));
    EXPECT_TRUE(platform::FileAttributes(JoinPath(folder, L"ro.txt")).value_or(0) & FILE_ATTRIBUTE_READONLY);
    // Besides the files the definition names, the run leaves an uninstaller named after the
    // program name without its space, and zevexec.dat.
    EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"Uninstall-EngineFiles.exe")));
    EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"zevexec.dat")));

    // KEEPLOGFILE:1 keeps the log; it is found by the program name without spaces, the same key
    // the uninstaller's name uses.
    const std::vector<std::wstring> lines = LogLines(LogPath(L"EngineFiles"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), L"INSTALLATION LOG FILE FOR Engine Files 1.0");
    // The log's headings must come in this order; the first says the run was silent, which comes
    // from /SILENT in the arguments.
    EXPECT_TRUE(InOrder(lines, {L"VERY SILENT INSTALL!", L"**PRELIMINARY INFO**",
                                L"Uninstall Support: ENABLED", L"Installation Type: Application",
                                L"Installation Destination: " + folder, L"**WINDOWS INFO**", L"**USER INFO**",
                                L"**HARDWARE INFO**", L"**PROGRAM INSTALLATION**"}));
    // Only the step lines are compared here, so each phase must begin and end in this order, the
    // uninstall file first among the copies, then the wildcard copies, non-recursive before
    // recursive, as the definition lists them.
    EXPECT_TRUE(InOrder(StepTexts(lines),
                        {L" - BEGIN Program Installation",
                         L" - BEGIN inserting the user chosen program path into the ZEVset.dat file",
                         L" - END inserting the user chosen program path into the ZEVset.dat file",
                         L" - Extract the uninstall program and temporarily place in user's temp folder",
                         L" - BEGIN Copying Files",
                         L" - VersionInfo object initiated",
                         L" - Start looping through files to install",
                         L" - This is the uninstall file",
                         L" - Multiple files detected to be copied (non-recursive)",
                         L" - Multiple files detected to be copied RECURSIVELY",
                         L" - END Copying Files",
                         L" - BEGIN Getting the Uninstall File Path",
                         L" - END Getting the Uninstall File Path",
                         L" - BEGIN Processing Task Scheduler CREATE/DELETE Tasks",
                         L" - END Processing Task Scheduler CREATE/DELETE Tasks",
                         L" - BEGIN Processing Links",
                         L" - END Processing Links",
                         L" - BEGIN Processing Registry",
                         L" - END Processing Registry",
                         L" - BEGIN Putting Uninstall info in Add/Remove Programs",
                         L" - END Putting Uninstall info in Add/Remove Programs",
                         L" - BEGIN OpenProgram requestedExecutionLevel Processing",
                         L" - END OpenProgram requestedExecutionLevel Processing",
                         L" - BEGIN Writing Uninstall Info File",
                         L" - END Writing Uninstall Info File",
                         L" - BEGIN Processing Task Scheduler RUN Tasks",
                         L" - END Processing Task Scheduler RUN Tasks",
                         L" - BEGIN Processing Run Program items",
                         L" - END Processing Run Program items",
                         L" - END Program Installation"}));
    // The last line marks a complete install, so a log cut short fails even when every earlier
    // step is present.
    EXPECT_EQ(lines.back(), L"**PROGRAM INSTALLATION COMPLETE!**");
}

// A fixed last-write time, far from the time of the run.
void SetOldWriteTime(const std::wstring& path) {
    const SYSTEMTIME old = {2001, 2, 0, 3, 4, 5, 6, 0};
    FILETIME time;
    SystemTimeToFileTime(&old, &time);
    // FILE_WRITE_ATTRIBUTES is the only right needed for SetFileTime; OPEN_EXISTING makes a
    // missing path fail the assertion instead of creating an empty file.
    platform::UniqueFile file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    // Null creation and access times leave those unchanged, so only the last-write time moves; an
    // ASSERT here returns from this helper alone and the calling test goes on.
    ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &time));
}

// Reads attributes and times in one call; std::nullopt when the path cannot be read, e.g. a file
// that was never copied.
std::optional<WIN32_FILE_ATTRIBUTE_DATA> FileData(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return data;
}

// Only these three marks are compared between source and copy; other bits, such as archive, are
// left out of the comparison.
constexpr DWORD kShownAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// The copy carries the source's read-only and hidden marks and its last-write time, for an empty file and
// for one larger than a single read as for a small one; from a medium marked by "cdflag.dat" only the
// bytes come.
TEST(InstallSequence, CopiesKeepAttributesAndLastWriteTime) {
    struct Source {
        const wchar_t* name;
        std::string bytes;
        DWORD attributes;
    };
    // 3 MiB plus 17 bytes, so the length is no multiple of 1024 or 4096 and the last chunk of any
    // such block size is partial.
    std::string large(3 * 1024 * 1024 + 17, '\0');
    // The i / 4096 term shifts the pattern every 4096 bytes, so equal-sized blocks differ: byte 0
    // is 0 while byte 4096 is (28672 + 1) mod 256 = 1, and a block copied to the wrong place
    // shows.
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 + i / 4096);
    const Source sources[] = {
        {L"plain.txt", "plain", 0},
        {L"hidden.txt", "hidden", FILE_ATTRIBUTE_HIDDEN},
        {L"both.txt", "read-only and hidden", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN},
        {L"empty.txt", "", FILE_ATTRIBUTE_READONLY},
        {L"large.bin", large, 0},
    };
    // Two passes over the same sources: an ordinary package, then one with cdflag.dat beside
    // setup, where attributes and times are expected not to be kept.
    for (const bool cdFlag : {false, true}) {
        SCOPED_TRACE(cdFlag ? "from a medium marked by cdflag.dat" : "from an ordinary folder");
        TestPackage package(cdFlag ? L"engine-attributes-cd" : L"engine-attributes");
        package.CopySetup();
        std::vector<std::wstring> install;
        for (const Source& source : sources) {
            package.WriteFile(source.name, source.bytes);
            // Every source gets the same old time, so a copy stamped at the time of the run
            // differs from it.
            SetOldWriteTime(package.Path(source.name));
            if (source.attributes) {
                ASSERT_TRUE(SetFileAttributesW(package.Path(source.name).c_str(), source.attributes));
            }
            install.push_back(std::wstring(source.name) + L"<TO><PROGRAMFOLDER>");
        }
        // cdflag.dat is empty; only its presence in the package is used to mark the medium.
        if (cdFlag)
            package.WriteFile(L"cdflag.dat", "");
        package.WriteDefinition(Definition(cdFlag ? L"Engine Attributes CD" : L"Engine Attributes", install));
        const std::wstring folder = ProgramFolderFor(cdFlag ? L"EngineAttributesCD" : L"EngineAttributes");

        const RunResult result = package.Run(InstallTo(folder));

        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0u) << ReturnErrorText().value_or(L"");
        for (const Source& source : sources) {
            SCOPED_TRACE(std::string(source.name, source.name + wcslen(source.name)));
            // The source's data is read after the run, so the comparison uses the times the files
            // held when the copy was made.
            const auto from = FileData(package.Path(source.name));
            const auto to = FileData(JoinPath(folder, source.name));
            ASSERT_TRUE(from && to);
            EXPECT_EQ(FileBytes(JoinPath(folder, source.name)), source.bytes);
            const bool sameTime = CompareFileTime(&from->ftLastWriteTime, &to->ftLastWriteTime) == 0;
            // From the marked medium the copy must lose every shown mark and get a new last-write
            // time, e.g. both.txt ends with neither read-only nor hidden.
            if (cdFlag) {
                EXPECT_EQ(to->dwFileAttributes & kShownAttributes, 0u);
                EXPECT_FALSE(sameTime);
            } else {
                // The masked attributes must equal the source's exactly: both.txt gives
                // READONLY|HIDDEN, plain.txt and large.bin give 0.
                EXPECT_EQ(to->dwFileAttributes & kShownAttributes, source.attributes);
                EXPECT_TRUE(sameTime);
            }
        }
    }
}

// Without KEEPLOGFILE the install still succeeds, but no log may stay in the temporary folder,
// beside the package or in the program folder.
TEST(InstallSequence, LogGoesUnlessKept) {
    TestPackage package(L"engine-nolog");
    package.CopySetup();
    package.WriteFile(L"a.txt", "a");
    package.WriteDefinition(Definition(L"Engine No Log", {L"a.txt<TO><PROGRAMFOLDER>"}));
    const std::wstring folder = ProgramFolderFor(L"EngineNoLog");

    const RunResult result = package.Run(InstallTo(folder));

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"a.txt")));
    for (const std::wstring& place : {TempFolder(), package.Folder(), folder})
        EXPECT_FALSE(platform::FileExists(JoinPath(place, L"Install Log-EngineNoLog.txt")));
}

// The package is built under C:\zev-e2e-packages instead of the default place, so the log must be
// written beside it and not where LogPath looks.
TEST(InstallSequence, LogBesideAPackageOutsideTheTemporaryFolder) {
    TestPackage package(L"engine-logplace", L"C:\\zev-e2e-packages");
    package.CopySetup();
    package.WriteFile(L"a.txt", "a");
    package.WriteDefinition(
        Definition(L"Engine Log Place", {L"a.txt<TO><PROGRAMFOLDER>"}, {L"KEEPLOGFILE:1"}));
    const std::wstring folder = ProgramFolderFor(L"EngineLogPlace");

    const RunResult result = package.Run(InstallTo(folder));

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(platform::FileExists(package.Path(L"Install Log-EngineLogPlace.txt")));
    EXPECT_FALSE(platform::FileExists(LogPath(L"EngineLogPlace")));
}

// Three spellings of /D: quoted with a space in the path and another switch after it, unquoted
// before /SILENT, and unquoted as the last argument.
TEST(InstallSequence, DefaultFolderSwitchForms) {
    const struct {
        const wchar_t* name;
        const wchar_t* arguments;
        const wchar_t* folder;
    } cases[] = {
        {L"quoted", L"/SILENT /D=\"C:\\zev-e2e\\D Switch\\Quoted Folder\" /NORESTART",
         L"C:\\zev-e2e\\D Switch\\Quoted Folder"},
        {L"unquoted", L"/D=C:\\zev-e2e\\DSwitch\\Unquoted /SILENT", L"C:\\zev-e2e\\DSwitch\\Unquoted"},
        {L"atend", L"/SILENT /D=C:\\zev-e2e\\DSwitch\\AtEnd", L"C:\\zev-e2e\\DSwitch\\AtEnd"},
    };
    // Each case builds its own package and program name, so one case's install cannot leave files
    // another depends on.
    for (const auto& c : cases) {
        TestPackage package(std::wstring(L"engine-d-") + c.name);
        package.CopySetup();
        package.WriteFile(L"a.txt", "a");
        package.WriteDefinition(
            Definition(std::wstring(L"D Switch ") + c.name, {L"a.txt<TO><PROGRAMFOLDER>"}));
        RemoveTree(c.folder);

        const RunResult result = package.Run(c.arguments);

        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0u);
        EXPECT_TRUE(platform::FileExists(JoinPath(c.folder, L"a.txt"))) << c.name;
    }
}

// A file the definition would copy is already in the program folder: the run must stop with 35,
// report the matching error text, and leave the old bytes in place.
TEST(InstallSequence, FilesAlreadyInTheFolderEndWith35) {
    TestPackage package(L"engine-exists");
    package.CopySetup();
    package.WriteFile(L"a.txt", "new");
    package.WriteDefinition(Definition(L"Engine Exists", {L"a.txt<TO><PROGRAMFOLDER>"}));
    const std::wstring folder = ProgramFolderFor(L"EngineExists");
    // The folder is created again after ProgramFolderFor emptied it, so the clashing a.txt can be
    // written into it.
    MakeFolders(folder);
    platform::WriteFileBytes(JoinPath(folder, L"a.txt"), "old");

    const RunResult result = package.Run(InstallTo(folder));

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 35u);
    EXPECT_EQ(ReturnErrorText(), expected::kFilesAlreadyExist);
    EXPECT_EQ(FileBytes(JoinPath(folder, L"a.txt")), "old");
}

// /diag alone, without /SILENT or /D; the old log is deleted first so the lines read afterwards
// can only come from this run.
TEST(InstallSequence, DiagnosticModeWritesTheDiagnosticLog) {
    TestPackage package(L"engine-diag");
    package.CopySetup();
    package.WriteFile(L"a.txt", "a");
    package.WriteDefinition(Definition(L"Engine Diag", {L"a.txt<TO><PROGRAMFOLDER>"}));
    platform::DeleteFilePath(LogPath(L"EngineDiag"));

    const RunResult result = package.Run(L"/diag");

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    const std::vector<std::wstring> lines = LogLines(LogPath(L"EngineDiag"));
    // At least four lines, so reading lines[1] is in range and the diagnostic markers have room to
    // follow.
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[1], L"***DIAGNOSTIC MODE***");
    EXPECT_TRUE(
        InOrder(lines, {L"**HARDWARE INFO**", L"*DLL INFORMATION*", L"END DIAGNOSTIC MODE LOG FILE"}));
    // Diagnostic mode writes the hardware and DLL information and ends without installing
    // anything.
    EXPECT_FALSE(Contains(lines, L"**PROGRAM INSTALLATION**"));
}

// An install that fails puts the computer back: created folders go, overwritten files come back.
TEST(ErrorModes, FailureRollsBackAndEndsWith3) {
    // OVERWRITE:1 applies only to shared.txt and is switched off after it; ERRORGENERATE:1 then
    // makes the missing source fail the run.
    TestPackage package(L"engine-fail");
    package.CopySetup();
    package.WriteFile(L"a.txt", "a");
    package.WriteFile(L"shared.txt", "new shared");
    // A file outside the program folder holds known bytes, so the check can see whether the
    // overwrite was undone.
    const std::wstring outside = L"C:\\zev-e2e\\Outside\\shared.txt";
    RemoveTree(L"C:\\zev-e2e\\Outside");
    MakeFolders(L"C:\\zev-e2e\\Outside");
    platform::WriteFileBytes(outside, "original shared bytes");
    package.WriteDefinition(
        Definition(L"Engine Fail",
                   {L"a.txt<TO><PROGRAMFOLDER>\\deep\\er\\a.txt", L"OVERWRITE:1", L"shared.txt<TO>" + outside,
                    L"OVERWRITE:0", L"ERRORGENERATE:1", L"missing.txt<TO><PROGRAMFOLDER>\\missing.txt"}));
    const std::wstring folder = ProgramFolderFor(L"EngineFail");
    // A stale error text from an earlier test could otherwise satisfy the check on the failure's
    // text.
    DeleteReturnError();

    const RunResult result = package.Run(InstallTo(folder));

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 3u);
    EXPECT_EQ(ReturnErrorText(), expected::kInstallFailed);
    // The whole program folder, including the deep\er folders made for a.txt, must be gone after
    // the rollback.
    EXPECT_FALSE(platform::FolderExists(folder));
    EXPECT_EQ(FileBytes(outside), "original shared bytes");
    // The backup folder made beside the overwritten file must also be removed once the original is
    // restored.
    EXPECT_FALSE(platform::FolderExists(L"C:\\zev-e2e\\Outside\\OverwriteFileBackups"));
    const std::vector<std::wstring> lines = LogLines(LogPath(L"EngineFail"));
    // The critical-error line and the failure line must be separated by an empty line.
    EXPECT_TRUE(InOrder(lines, {L"**CRITICAL ERROR ENCOUNTERED!**", L"", L"**INSTALL FAILED!**"}));
}

// With ERRORGENERATE:0 the missing source is skipped and the run goes on; switching back to 1
// before a.txt shows the mode applies per entry.
TEST(ErrorModes, ErrorModeZeroGoesOn) {
    TestPackage package(L"engine-mode0");
    package.CopySetup();
    package.WriteFile(L"a.txt", "a");
    package.WriteDefinition(
        Definition(L"Engine Mode Zero", {L"ERRORGENERATE:0", L"missing.txt<TO><PROGRAMFOLDER>",
                                         L"ERRORGENERATE:1", L"a.txt<TO><PROGRAMFOLDER>"}));
    const std::wstring folder = ProgramFolderFor(L"EngineModeZero");

    const RunResult result = package.Run(InstallTo(folder));

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"a.txt")));
    EXPECT_FALSE(platform::FileExists(JoinPath(folder, L"missing.txt")));
}

// Versioned replacement: what ends up in place, for the system-folder and the component variants.
TEST(Versions, ReplacementFollowsTheVersions) {
    // Only the "newer" row expects the package's file in place; every other row expects the file
    // that was already there to survive.
    const struct {
        const wchar_t* name;
        const wchar_t* source;   // fixture installed by the package
        const wchar_t* existing; // fixture already in place
        bool replaced;
    } cases[] = {
        {L"newer", L"comp_1_10.dll", L"comp_1_9.dll", true},
        {L"older", L"comp_1_0.dll", L"comp_2_0.dll", false},
        {L"equal", L"comp_2_0_rebuilt.dll", L"comp_2_0.dll", false},
        {L"nosource", L"comp_none.dll", L"comp_1_0.dll", false},
        {L"notarget", L"comp_2_0.dll", L"comp_none.dll", false},
    };
    // Component entries name <&H2B>\ZEVTest; the test expects those files under this folder.
    const std::wstring commonRoot = L"C:\\Program Files (x86)\\Common Files\\ZEVTest";
    // Ten runs in all: each of the five rows once for the system folder and once for the component
    // folder.
    for (const bool system : {true, false}) {
        for (const auto& c : cases) {
            const std::wstring variant = system ? L"sys" : L"dll";
            // E.g. the system variant of "newer" gives zvsysnewer.dll, the component variant of
            // "equal" gives zvdllequal.dll, so no two runs share a file.
            const std::wstring fileName = L"zv" + variant + c.name + L".dll";
            const std::string sourceBytes = FileBytes(JoinPath(FixtureFolder(), c.source));
            const std::string existingBytes = FileBytes(JoinPath(FixtureFolder(), c.existing));
            // Otherwise the row could not tell whether the file was replaced.
            ASSERT_TRUE(sourceBytes != existingBytes) << std::string(c.name, c.name + wcslen(c.name));
            TestPackage package(L"engine-version-" + variant + c.name);
            package.CopySetup();
            // The package holds the source fixture under the run's file name, and the existing
            // fixture is placed at the target before the run.
            ASSERT_TRUE(PlaceFixture(c.source, package.Path(fileName)));
            const std::wstring target =
                system ? JoinPath(SystemFolder32(), fileName) : JoinPath(commonRoot, fileName);
            ASSERT_TRUE(PlaceFixture(c.existing, target));
            const std::wstring entry = system ? fileName + L"<TO><SYSTEMFOLDER32BIT>\\" + fileName
                                              : fileName + L"<TO><&H2B>\\ZEVTest\\" + fileName;
            package.WriteDefinition(Definition(L"Version " + variant + c.name, {entry}));
            const std::wstring folder = ProgramFolderFor(L"Version" + variant + c.name);

            const RunResult result = package.Run(InstallTo(folder));

            ASSERT_TRUE(result.finished);
            // Only the error text's length is printed, as a sign that any text was left.
            EXPECT_EQ(result.exitCode, 0u) << ReturnErrorText().value_or(L"").size();
            const std::string found = FileBytes(target);
            // Sorts what is in place into three outcomes, so a failure message says which file won
            // instead of showing binary bytes.
            const std::string holds = found == sourceBytes     ? "the package's file"
                                      : found == existingBytes ? "the file that was there"
                                                               : "something else";
            EXPECT_EQ(holds, c.replaced ? "the package's file" : "the file that was there")
                << (system ? "system " : "component ") << std::string(c.name, c.name + wcslen(c.name));
            // The attributes are cleared first so a read-only copy can still be deleted, leaving
            // the target free for the next row.
            platform::SetAttributes(target, FILE_ATTRIBUTE_NORMAL);
            platform::DeleteFilePath(target);
        }
    }
}

// A new system component is counted once in the 32-bit view under the folder it really went to; one
// that was already there without a count is counted for its earlier owner as well.
TEST(Versions, SharedDllCountsInThe32BitView) {
    // One DLL is new to the system folder and one is already there, so both counting cases come
    // from a single install.
    TestPackage package(L"engine-shared");
    package.CopySetup();
    ASSERT_TRUE(PlaceFixture(L"comp_1_0.dll", package.Path(L"zvsharednew.dll")));
    ASSERT_TRUE(PlaceFixture(L"comp_2_0.dll", package.Path(L"zvsharedold.dll")));
    const std::wstring fresh = JoinPath(SystemFolder32(), L"zvsharednew.dll");
    const std::wstring existing = JoinPath(SystemFolder32(), L"zvsharedold.dll");
    // The new DLL is deleted from the system folder so the install really creates it.
    platform::DeleteFilePath(fresh);
    ASSERT_TRUE(PlaceFixture(L"comp_2_0.dll", existing));
    // Both paths lose any count in both registry views, so every count read afterwards was written
    // by this run.
    for (const std::wstring& path : {fresh, existing}) {
        platform::DeleteRegistryValue(HKEY_LOCAL_MACHINE, kSharedDlls, path, RegistryView::View32);
        platform::DeleteRegistryValue(HKEY_LOCAL_MACHINE, kSharedDlls, path, RegistryView::View64);
    }
    package.WriteDefinition(
        Definition(L"Shared Counts", {L"zvsharednew.dll<TO><SYSTEMFOLDER32BIT>\\zvsharednew.dll",
                                      L"zvsharedold.dll<TO><SYSTEMFOLDER32BIT>\\zvsharedold.dll"}));

    const RunResult result = package.Run(InstallTo(ProgramFolderFor(L"SharedCounts")));

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    // The new DLL is counted once; the existing one gets 2, one for this package and one for its
    // earlier owner.
    EXPECT_EQ(platform::ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, fresh, RegistryView::View32), 1u);
    EXPECT_EQ(platform::ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, existing, RegistryView::View32),
              2u);
    // Nothing may be written for the new DLL in the 64-bit view.
    EXPECT_FALSE(platform::ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, fresh, RegistryView::View64));
}

// A component outside the program folder is registered; a newer one whose registration fails is
// replaced by the old file again, which is registered once more.
TEST(Registration, RegisteredAndRestoredAfterAFailure) {
    // The component folder and the registration key are cleared, so the first install starts with
    // no file and no recorded version.
    const std::wstring root = L"C:\\Program Files (x86)\\Common Files\\ZEVReg";
    RemoveTree(root);
    platform::DeleteRegistryTree(HKEY_CURRENT_USER, kRegisteredKey, RegistryView::View64);

    TestPackage first(L"engine-register");
    first.CopySetup();
    ASSERT_TRUE(PlaceFixture(L"comp_1_0.dll", first.Path(L"zvreg.dll")));
    first.WriteDefinition(Definition(L"Register First", {L"zvreg.dll<TO><&H2B>\\ZEVReg\\zvreg.dll"}));
    // The first install places and registers version 1.0 of zvreg.dll; the key must then hold
    // 1.0.0.0.
    RunResult result = first.Run(InstallTo(ProgramFolderFor(L"RegisterFirst")));
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(
        platform::ReadRegistryString(HKEY_CURRENT_USER, kRegisteredKey, L"zvreg.dll", RegistryView::View64),
        L"1.0.0.0");

    // The second package brings a newer zvreg.dll whose registration fails; only this run keeps
    // its log, which the step check reads.
    TestPackage second(L"engine-register-fail");
    second.CopySetup();
    ASSERT_TRUE(PlaceFixture(L"comp_3_0_fails.dll", second.Path(L"zvreg.dll")));
    second.WriteDefinition(
        Definition(L"Register Second", {L"zvreg.dll<TO><&H2B>\\ZEVReg\\zvreg.dll"}, {L"KEEPLOGFILE:1"}));
    result = second.Run(InstallTo(ProgramFolderFor(L"RegisterSecond")));
    ASSERT_TRUE(result.finished);
    // The failed registration does not fail the install: the code is still 0.
    EXPECT_EQ(result.exitCode, 0u);
    // After the failure the file in place holds exactly the first fixture's bytes and its recorded
    // version is still 1.0.0.0.
    EXPECT_EQ(FileBytes(JoinPath(root, L"zvreg.dll")), FileBytes(JoinPath(FixtureFolder(), L"comp_1_0.dll")));
    EXPECT_EQ(
        platform::ReadRegistryString(HKEY_CURRENT_USER, kRegisteredKey, L"zvreg.dll", RegistryView::View64),
        L"1.0.0.0");
    // The steps must run in this order: the version comparison, unregistering and backing up the
    // old file, then restoring it from the backup and registering it again successfully.
    const std::vector<std::wstring> steps = StepTexts(LogLines(LogPath(L"RegisterSecond")));
    EXPECT_TRUE(InOrder(
        steps,
        {L" - The source version is greater than the one already existing",
         L" - Unregister existing file (32-bit)", L" - Back up original file to SystemFileBackups folder",
         L" - Registration failed but the original file WAS originally registered - there is a "
         L"problem so we'll try to restore the original file from the backup",
         L" - Restoring file from SystemFileBackups folder to original location",
         L" - Try to register the restored file", L" - File registration succeeded"}));
}

} // namespace
} // namespace zev::test
