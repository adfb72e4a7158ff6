// The definition under Wine: the package builder (zevbuild.exe), where setup.exe takes its definition
// from, and the definition errors a silent run refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/text.h"
#include "harness/environment.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/package.h"
#include "harness/package_builder.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "shared/expected_texts.h"

namespace zev::test {
namespace {

using Lines = std::vector<std::wstring>;

constexpr char kMarkerLine[] = "&2lal,][fO:PKmKs^Wnnv@@K'ZaM,j\r\n";

// A definition that reads without error, named so that a test can tell which one a run used.
Lines DefinitionNamed(const std::wstring& name) {
    return {L"<PROGRAMINFO>",  L"NAME:" + name, L"VERSION:1.0",
            L"</PROGRAMINFO>", L"<INSTALL>",    L"\\readme.txt <TO> <PROGRAMFOLDER>",
            L"</INSTALL>"};
}

std::wstring Quoted(const std::wstring& path) {
    return L"\"" + path + L"\"";
}

// The diagnostic copy a run with "/DATDIAG" leaves beside the definition.
std::optional<std::wstring> DiagnosticCopy(const TestPackage& package) {
    return ReadAnsiFile(package.Path(L"ZEVset-noenc.dat"));
}

// A package folder whose setup.exe carries `definition` built in by zevbuild.
void BuildPackage(const TestPackage& package, const Lines& definition) {
    const std::wstring source =
        package.Path(L"..\\" + platform::NameOf(package.Folder()) + L"-definition.txt");
    // The definition file sits beside the package folder, not inside it, and is named after the
    // folder, so "…\source-built-in" gets "…\source-built-in-definition.txt".
    platform::WriteFileBytes(source, AnsiLines(definition));
    // Without --files, nothing but the program goes into the package folder. zevbuild runs with
    // the package folder as its working directory.
    const CapturedRun built = RunZevbuild(L"package --definition " + Quoted(source) + L" --setup " +
                                              Quoted(SetupExe()) + L" --out " + Quoted(package.Folder()),
                                          package.Folder());
    // In this void helper, ASSERT_* returns from the helper alone. The failure still marks the
    // calling test as failed.
    ASSERT_TRUE(built.finished);
    // The wide output is copied element by element into a std::string so gtest can print it with
    // the failure.
    ASSERT_EQ(built.exitCode, 0u) << std::string(built.output.begin(), built.output.end());
}

// The marker line, with each line's content hidden, must come first in the enciphered file, and
// deciphering must give back every byte.
TEST(PackageBuilder, EncipherThenDecipherGivesTheFileBack) {
    TestPackage work(L"builder-roundtrip");
    // Bytes above 0x7F and empty lines check that enciphering keeps code-page characters and blank
    // lines unchanged.
    std::string plain = "<PROGRAMINFO>\r\n\r\nNAME:Caf\xe9 \xfc \x80 \xa9\r\n\r\n";
    // A 3000-character VERSION value checks that a long line is neither cut nor split.
    plain += "VERSION:" + std::string(3000, 'x') + "\r\n</PROGRAMINFO>\r\n";
    work.WriteFile(L"plain.txt", plain);

    // Relative file names resolve against the working directory passed as the second argument.
    const CapturedRun enciphered = RunZevbuild(L"encipher plain.txt enciphered.txt", work.Folder());
    ASSERT_TRUE(enciphered.finished);
    ASSERT_EQ(enciphered.exitCode, 0u);
    const std::string cipherText = FileBytes(work.Path(L"enciphered.txt"));
    EXPECT_TRUE(cipherText.starts_with(kMarkerLine));
    // The plain text "NAME" must not survive anywhere in the enciphered bytes.
    EXPECT_EQ(cipherText.find("NAME"), std::string::npos);
    // The plain text has six CRLF lines: "<PROGRAMINFO>", "", "NAME:…", "", "VERSION:…",
    // "</PROGRAMINFO>". The marker plus six lines, each ending in "\n", splits into eight pieces,
    // the last one empty. So enciphering keeps one line per plain line.
    EXPECT_EQ(Split(AnsiToWide(cipherText), L'\n').size(), 7u + 1u); // marker, six lines, nothing after

    const CapturedRun deciphered = RunZevbuild(L"decipher enciphered.txt deciphered.txt", work.Folder());
    ASSERT_TRUE(deciphered.finished);
    ASSERT_EQ(deciphered.exitCode, 0u);
    // The comparison is of raw bytes, so any change of line ends or code page fails the test.
    EXPECT_EQ(FileBytes(work.Path(L"deciphered.txt")), plain);
}

TEST(PackageBuilder, SetupDeciphersWhatTheBuilderEnciphered) {
    TestPackage package(L"builder-enciphered-file");
    package.CopySetup();
    const Lines definition = DefinitionNamed(L"Enciphered File");
    package.WriteFile(L"plain.txt", AnsiLines(definition));
    // The flag file written next is what makes this ZEVset.dat count. The DefinitionSource rows
    // show that a file with no built-in definition, no builder key, no /PS and no flag file is
    // refused.
    ASSERT_EQ(RunZevbuild(L"encipher plain.txt ZEVset.dat", package.Folder()).exitCode, 0u);
    package.WriteFile(L"bp-zevsetflag.dat", "");
    package.WriteFile(L"readme.txt", "read me\r\n");

    const std::wstring target = L"C:\\zev-e2e\\BuilderEnciphered";
    // Removing the target first keeps a readme.txt left by an earlier run from satisfying the
    // check below.
    RemoveTree(target);

    // "/DATDIAG" makes setup leave ZEVset-noenc.dat beside the definition. "/D=" names the install
    // folder.
    const RunResult result = package.Run(L"/DATDIAG /SILENT /D=\"" + target + L"\"");

    ASSERT_TRUE(result.finished);
    // When the run fails, the reason setup wrote to the return file is shown with the failure.
    EXPECT_EQ(result.exitCode, 0u) << ReturnErrorText().value_or(L"");
    EXPECT_EQ(FileBytes(JoinPath(target, L"readme.txt")), "read me\r\n");
    // Line 1 (the marker) is emptied; the plain lines follow.
    EXPECT_EQ(DiagnosticCopy(package), L"\r\n" + AnsiToWide(AnsiLines(definition)));
}

// A fake setup.exe among the files checks that the builder keeps the real program rather than
// copying the files' one over it.
TEST(PackageBuilder, PackageCarriesTheDefinitionAndTheFiles) {
    TestPackage files(L"builder-files");
    files.WriteFile(L"readme.txt", "read me\r\n");
    files.WriteFile(L"data\\deep\\values.dat", "values");
    files.WriteFile(L"setup.exe", "not the setup program");
    const Lines definition = DefinitionNamed(L"Built In");
    files.WriteFile(L"..\\builder-plain.txt", AnsiLines(definition));
    // The enciphered file exists, empty, before zevbuild writes it in the next step.
    files.WriteFile(L"..\\builder-enciphered.txt", "");
    // Both definition files are named relative to the parent folder, which is the working
    // directory here.
    ASSERT_EQ(RunZevbuild(L"encipher builder-plain.txt builder-enciphered.txt", files.Path(L"..")).exitCode,
              0u);

    // A plain definition is enciphered on the way in; an enciphered one goes in as it is.
    for (const wchar_t* source : {L"builder-plain.txt", L"builder-enciphered.txt"}) {
        // The space in the folder name checks that Quoted keeps each path as one argument.
        TestPackage package(L"builder package");
        RemoveTree(package.Folder()); // zevbuild makes the folder itself
        const CapturedRun built =
            RunZevbuild(L"package --definition " + Quoted(files.Path(L"..\\" + std::wstring(source))) +
                            L" --setup " + Quoted(SetupExe()) + L" --out " + Quoted(package.Folder()) +
                            L" --files " + Quoted(files.Folder()),
                        files.Path(L".."));
        ASSERT_TRUE(built.finished);
        ASSERT_EQ(built.exitCode, 0u) << std::string(built.output.begin(), built.output.end());
        EXPECT_EQ(FileBytes(package.Path(L"readme.txt")), "read me\r\n");
        EXPECT_EQ(FileBytes(package.Path(L"data\\deep\\values.dat")), "values");
        // No ZEVset.dat is written; the definition travels inside setup.exe.
        EXPECT_FALSE(platform::FileExists(package.Path(L"ZEVset.dat")));
        EXPECT_EQ(FileBytes(package.Path(L"setup.exe")).substr(0, 2), "MZ"); // not replaced by the files' one

        // Each run into a folder of its own: the two packages install the same file.
        const std::wstring target = JoinPath(L"C:\\zev-e2e\\BuilderPackage", source);
        RemoveTree(target);
        // The second package installs the version the first one did.
        ForgetInstalledVersion(L"Built In 1.0");
        // The same switches are used as for a loose ZEVset.dat, so the diagnostic copy must look
        // the same: an empty first line followed by the plain lines.
        const RunResult result = package.Run(L"/DATDIAG /SILENT /D=\"" + target + L"\"");
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0u) << source << L": " << ReturnErrorText().value_or(L"");
        EXPECT_EQ(FileBytes(JoinPath(target, L"readme.txt")), "read me\r\n") << source;
        EXPECT_EQ(DiagnosticCopy(package), L"\r\n" + AnsiToWide(AnsiLines(definition))) << source;
    }
}

// Exit codes in the table: 1 for command-line mistakes, 2 for a missing input, 3 for deciphering a
// file that is not enciphered, 4 for an output that cannot be written, and 5 for a setup that is
// not a program.
TEST(PackageBuilder, CommandLineAndFileErrors) {
    TestPackage work(L"builder-errors");
    work.WriteFile(L"plain.txt", "NAME:x\r\n");
    work.WriteFile(L"not-a-program.exe", "just text");
    const std::wstring setup = Quoted(SetupExe());
    const struct {
        std::wstring arguments;
        DWORD exitCode;
        const wchar_t* named; // what the message must name
    } cases[] = {
        {L"", 1, L"no command"},
        {L"frobnicate a b", 1, L"frobnicate"},
        {L"encipher plain.txt", 1, L"encipher"},
        {L"package --definition plain.txt --out pkg", 1, L"--setup"},
        {L"package --definition plain.txt --setup " + setup + L" --out pkg --colour red", 1, L"--colour"},
        {L"package --definition plain.txt --setup " + setup + L" --out pkg --sign cert.p12", 1, L"signtool"},
        {L"encipher missing.txt out.txt", 2, L"missing.txt"},
        {L"package --definition plain.txt --setup missing.exe --out pkg", 2, L"missing.exe"},
        {L"package --definition plain.txt --setup " + setup + L" --out pkg --files nowhere", 2, L"nowhere"},
        {L"decipher plain.txt out.txt", 3, L"plain.txt"},
        {L"encipher plain.txt no-such-folder\\out.txt", 4, L"no-such-folder"},
        {L"package --definition plain.txt --setup not-a-program.exe --out pkg", 5, L"setup.exe"},
    };
    // Each case runs from the work folder, so "plain.txt" and "not-a-program.exe" resolve there.
    for (const auto& c : cases) {
        const CapturedRun run = RunZevbuild(c.arguments, work.Folder());
        ASSERT_TRUE(run.finished) << std::string(c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(run.exitCode, c.exitCode) << std::string(c.arguments.begin(), c.arguments.end());
        // Every message, whatever the exit code, starts with the "zevbuild: " prefix.
        EXPECT_TRUE(run.output.starts_with(L"zevbuild: "));
        // The message must name the offending command, option, file or tool; the match ignores
        // case.
        EXPECT_TRUE(ContainsNoCase(run.output, c.named)) << std::string(run.output.begin(), run.output.end());
    }

    // Line feeds alone do not end lines for the setup program; the builder says so and goes on.
    work.WriteFile(L"unix.txt", "<PROGRAMINFO>\nNAME:x\n");
    // A definition with bare "\n" line ends is still enciphered with exit code 0; the builder only
    // warns.
    const CapturedRun unix = RunZevbuild(L"encipher unix.txt unix-enciphered.txt", work.Folder());
    EXPECT_EQ(unix.exitCode, 0u);
    EXPECT_TRUE(ContainsNoCase(unix.output, L"line feeds without a carriage return"));

    // "--help" exits with 0 and must show each usage form and the list of exit codes.
    const CapturedRun help = RunZevbuild(L"--help", work.Folder());
    ASSERT_TRUE(help.finished);
    EXPECT_EQ(help.exitCode, 0u);
    for (const wchar_t* part :
         {L"zevbuild encipher IN OUT", L"zevbuild decipher IN OUT",
          L"zevbuild package --definition FILE --setup SETUP.EXE --out DIR [--files SRCDIR]", L"Exit codes:"})
        EXPECT_NE(help.output.find(part), std::wstring::npos) << std::string(part, part + wcslen(part));
}

// Where a run takes its definition from: a built-in one (made by zevbuild), a "ZEVset.dat" beside the
// program, the builder's registry key, "/PS" and the flag file "bp-zevsetflag.dat".
TEST(DefinitionSource, EveryRowOfTheChoice) {
    // Which definition a row expects setup to read, or None when the run must be refused.
    enum class Used { File, Resource, None };
    // Reading the rows: a built-in definition wins over the file when the flag file is set (row 2)
    // but loses to it with the builder key or /PS (rows 1 and 3). A file alone is refused (row 6),
    // and /PS with only a built-in definition is refused (row 8).
    const struct {
        bool file;
        bool resource;
        bool builderKey;
        bool patchSwitch;
        bool flagFile;
        Used used;
    } rows[] = {
        {true, true, true, false, false, Used::File},      {true, true, false, false, true, Used::Resource},
        {true, true, false, true, false, Used::File},      {true, false, true, false, false, Used::File},
        {true, false, false, false, true, Used::File},     {true, false, false, false, false, Used::None},
        {false, true, true, false, false, Used::Resource}, {false, true, false, true, false, Used::None},
        {false, false, true, false, true, Used::None},
    };

    TestPackage builtIn(L"source-built-in");
    // One built-in package is built once; its setup.exe is then copied into every row that needs a
    // built-in definition.
    BuildPackage(builtIn, DefinitionNamed(L"Source Built In"));

    int number = 0;
    for (const auto& row : rows) {
        ++number;
        const std::wstring name = L"Source Row " + std::to_wstring(number);
        TestPackage package(L"source-row-" + std::to_wstring(number));
        // Resource rows take the built program; the other rows get the plain setup.exe.
        if (row.resource)
            ASSERT_TRUE(CopyFileW(builtIn.SetupPath().c_str(), package.SetupPath().c_str(), FALSE));
        else
            package.CopySetup();
        if (row.file)
            package.WriteDefinition(DefinitionNamed(name), false);
        if (row.flagFile)
            package.WriteFile(L"bp-zevsetflag.dat", "");
        package.WriteFile(L"readme.txt", "read me\r\n");
        // The key lives in an optional so that only rows with builderKey create one, inside this
        // iteration.
        std::optional<BuilderKey> key;
        if (row.builderKey) {
            key.emplace();
            ASSERT_TRUE(key->Created());
        }
        // Clearing the return file keeps a reason left by an earlier row from being read as this
        // row's.
        DeleteReturnError();

        // Each row into a folder of its own: the rows with the built-in definition install the same file.
        const std::wstring target = L"C:\\zev-e2e\\source-row-" + std::to_wstring(number);
        RemoveTree(target);
        const std::wstring switches = L"/DATDIAG /SILENT /D=\"" + target + L"\"";
        // Rows install the same version again.
        for (const std::wstring& installed : {std::wstring(L"Source Built In"), std::wstring(name)})
            ForgetInstalledVersion(installed + L" 1.0");

        // "/PS" goes ahead of the other switches only for rows that ask for it.
        const RunResult result = package.Run(row.patchSwitch ? L"/PS " + switches : switches);

        ASSERT_TRUE(result.finished) << "row " << number;
        // The copy is empty when setup left no ZEVset-noenc.dat, as the refused rows expect.
        const std::optional<std::wstring> copy = DiagnosticCopy(package);
        switch (row.used) {
        case Used::None:
            EXPECT_EQ(result.exitCode, 1u) << "row " << number;
            // A refused row ends with code 1 and the missing-files text, and leaves no diagnostic
            // copy.
            EXPECT_EQ(ReturnErrorText(), expected::kMissingFiles) << "row " << number;
            EXPECT_FALSE(copy.has_value()) << "row " << number;
            break;
        case Used::File:
            EXPECT_EQ(result.exitCode, 0u) << "row " << number << ": " << ReturnErrorText().value_or(L"");
            // A File row is told apart by its own "Source Row N" name in the copy.
            EXPECT_TRUE(copy && copy->find(L"\r\nNAME:" + name + L"\r\n") != std::wstring::npos)
                << "row " << number;
            break;
        case Used::Resource:
            EXPECT_EQ(result.exitCode, 0u) << "row " << number << ": " << ReturnErrorText().value_or(L"");
            // A Resource row's copy begins with the emptied marker line, then the built-in
            // definition named "Source Built In".
            EXPECT_TRUE(copy && copy->starts_with(L"\r\n<PROGRAMINFO>\r\nNAME:Source Built In\r\n"))
                << "row " << number;
            break;
        }
    }
}

// Definition errors end a silent run with code 2 and the reason in the return file.
TEST(DefinitionErrors, SilentRunsRefuseWithTheReason) {
    // The lambda appends a section after a definition that reads without error, so only the
    // appended lines can cause the refusal.
    auto complete = [](const Lines& more) {
        Lines lines = DefinitionNamed(L"Refused");
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    const struct {
        Lines definition;
        std::wstring reason;
    } cases[] = {
        {{L"<PROGRAMINFO>", L"NAME:No Install", L"</PROGRAMINFO>"}, expected::kMissingSections},
        {{L"<PROGRAMINFO>", L"VERSION:1", L"</PROGRAMINFO>", L"<INSTALL>",
          L"\\readme.txt <TO> <PROGRAMFOLDER>", L"</INSTALL>"},
         expected::kMissingName},
        {complete({L"<PREREQUISITES>", L"HD:50", L"</PREREQUISITES>"}), expected::kDiskSpaceUnit},
        {complete({L"<PREREQUISITES>", L"RAM:512", L"</PREREQUISITES>"}), expected::kMemoryUnit},
        {complete({L"<PREREQUISITES>", L"CPU:2000", L"</PREREQUISITES>"}), expected::kProcessorUnit},
        {complete({L"<PREREQUISITES>", L"VIDEORES:1024", L"</PREREQUISITES>"}), expected::kScreenFormat},
        {complete({L"<PREREQUISITES>", L"DOTNETVERSION:2.0", L"</PREREQUISITES>"}),
         expected::NoLongerSupported(L"DOTNETVERSION")},
        {complete({L"<PREREQUISITES>", L"ADMINBYNONADMINBACKUP:1", L"</PREREQUISITES>"}),
         expected::kAdminByNonAdminBackup},
        {complete({L"<PREREQUISITES>", L"CUSTOMPREREQUISITE:Runtime", L"</PREREQUISITES>"}),
         expected::kMissingCustomPrerequisiteEnd},
        {complete({L"<GUI>", L"GUITYPE:FANCY", L"</GUI>"}), expected::InvalidGuiType(L"FANCY")},
        {complete({L"<MISCELLANEOUS>", L"MODIFYRIGHTS:Users <TYPE>CHANGE<RIGHT>SeServiceLogonRight",
                   L"</MISCELLANEOUS>"}),
         expected::kInvalidRight},
        {complete(
             {L"<MISCELLANEOUS>", L"MODIFYRIGHTS:Users <TYPE>ADD SeServiceLogonRight", L"</MISCELLANEOUS>"}),
         expected::kMissingRight},
        {complete(
             {L"<MISCELLANEOUS>", L"MODIFYRIGHTS:Users ADD <RIGHT>SeServiceLogonRight", L"</MISCELLANEOUS>"}),
         expected::kMissingRightsType},
        {complete({L"<MISCELLANEOUS>", L"TASKSCHEDULERITEM:Nightly", L"APPLIESTO:ALL", L"</MISCELLANEOUS>"}),
         expected::kMissingTaskEnd},
        {complete({L"<MISCELLANEOUS>", L"ACLITEM:Data", L"ACLMODE:GRANT", L"</MISCELLANEOUS>"}),
         expected::kMissingAclEnd},
        {{L"<PROGRAMINFO>", L"NAME:Refused", L"UNINSTALLSUPPORT:0", L"</PROGRAMINFO>", L"<INSTALL>",
          L"\\readme.txt <TO> <PROGRAMFOLDER>", L"</INSTALL>", L"<MISCELLANEOUS>", L"ACLITEM:Data",
          L"/ACLITEM", L"</MISCELLANEOUS>"},
         expected::kAclNeedsUninstallSupport},
        {complete({L"<UNINSTALLFILES>", L"<PROGRAMFOLDER>\\data<RECURSIVE>", L"</UNINSTALLFILES>"}),
         expected::kRecursiveUninstallFiles},
        {{L"<PROGRAMINFO>", L"NAME:Refused", L"</PROGRAMINFO>", L"<INSTALL>", L"\\*.dll <TO> <SYSTEMFOLDER>",
          L"</INSTALL>"},
         expected::kWildcardIntoSystemFolder},
        {complete({L"<RUNPROGRAMS>", L"<PROGRAMFOLDER>\\ZEVUpgrader.exe", L"</RUNPROGRAMS>"}),
         expected::kUpgraderInRunPrograms},
    };
    // Removing the builder key keeps a key left by DefinitionSource rows from changing where these
    // runs take their definition from.
    RemoveBuilderKey();
    int number = 0;
    for (const auto& c : cases) {
        ++number;
        TestPackage package(L"definition-error-" + std::to_wstring(number));
        package.CopySetup();
        package.WriteDefinition(c.definition);
        // A stale reason in the return file would otherwise compare equal to the one expected.
        DeleteReturnError();

        // Only "/SILENT" is passed, with no target folder, since each case is expected to stop at
        // its definition error.
        const RunResult result = package.Run(L"/SILENT");

        ASSERT_TRUE(result.finished) << "case " << number;
        // Every definition error, whichever section it comes from, ends the silent run with exit
        // code 2.
        EXPECT_EQ(result.exitCode, 2u) << "case " << number;
        EXPECT_EQ(ReturnErrorText(), c.reason) << "case " << number;
    }
}

} // namespace
} // namespace zev::test
