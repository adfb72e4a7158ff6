// The definition under Wine: the package builder (zevbuild.exe), where setup.exe takes its definition
// from, and the definition errors a silent run refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/text.h"
#include "harness/environment.h"
#include "harness/machine.h"
#include "harness/package.h"
#include "harness/package_builder.h"
#include "platform/file_system.h"

namespace zev::test {
namespace {

using Lines = std::vector<std::wstring>;

constexpr char kMarkerLine[] = "&2lal,][fO:PKmKs^Wnnv@@K'ZaM,j\r\n";

const std::wstring kMissingFiles = L"Setup Error! Did you extract your files?  This setup program could not "
                                   L"access one or more of the files it "
                                   L"needed.  If you received this program as a .ZIP file, make sure you "
                                   L"EXTRACT all of the files to the same "
                                   L"folder before running Setup.";

// A definition that reads without error, named so that a test can tell which one a run used.
Lines DefinitionNamed(const std::wstring& name) {
    return {L"<PROGRAMINFO>",  L"NAME:" + name, L"VERSION:1.0",
            L"</PROGRAMINFO>", L"<INSTALL>",    L"\\readme.txt <TO> <PROGRAMFOLDER>",
            L"</INSTALL>"};
}

std::wstring Quoted(const std::wstring& path) {
    return L"\"" + path + L"\"";
}

std::string FileBytes(const std::wstring& path) {
    return platform::ReadFileBytes(path).value_or("<missing>");
}

// The diagnostic copy a run with "/DATDIAG" leaves beside the definition.
std::optional<std::wstring> DiagnosticCopy(const TestPackage& package) {
    return ReadAnsiFile(package.Path(L"ZEVset-noenc.dat"));
}

// A package folder whose setup.exe carries `definition` built in by zevbuild.
void BuildPackage(const TestPackage& package, const Lines& definition) {
    const std::wstring source =
        package.Path(L"..\\" + platform::NameOf(package.Folder()) + L"-definition.txt");
    platform::WriteFileBytes(source, AnsiLines(definition));
    const CapturedRun built = RunZevbuild(L"package --definition " + Quoted(source) + L" --setup " +
                                              Quoted(SetupExe()) + L" --out " + Quoted(package.Folder()),
                                          package.Folder());
    ASSERT_TRUE(built.finished);
    ASSERT_EQ(built.exitCode, 0u) << std::string(built.output.begin(), built.output.end());
}

TEST(PackageBuilder, EncipherThenDecipherGivesTheFileBack) {
    TestPackage work(L"builder-roundtrip");
    std::string plain = "<PROGRAMINFO>\r\n\r\nNAME:Caf\xe9 \xfc \x80 \xa9\r\n\r\n";
    plain += "VERSION:" + std::string(3000, 'x') + "\r\n</PROGRAMINFO>\r\n";
    work.WriteFile(L"plain.txt", plain);

    const CapturedRun enciphered = RunZevbuild(L"encipher plain.txt enciphered.txt", work.Folder());
    ASSERT_TRUE(enciphered.finished);
    ASSERT_EQ(enciphered.exitCode, 0u);
    const std::string cipherText = FileBytes(work.Path(L"enciphered.txt"));
    EXPECT_TRUE(cipherText.starts_with(kMarkerLine));
    EXPECT_EQ(cipherText.find("NAME"), std::string::npos);
    EXPECT_EQ(Split(AnsiToWide(cipherText), L'\n').size(), 7u + 1u); // marker, six lines, nothing after

    const CapturedRun deciphered = RunZevbuild(L"decipher enciphered.txt deciphered.txt", work.Folder());
    ASSERT_TRUE(deciphered.finished);
    ASSERT_EQ(deciphered.exitCode, 0u);
    EXPECT_EQ(FileBytes(work.Path(L"deciphered.txt")), plain);
}

TEST(PackageBuilder, SetupDeciphersWhatTheBuilderEnciphered) {
    TestPackage package(L"builder-enciphered-file");
    package.CopySetup();
    const Lines definition = DefinitionNamed(L"Enciphered File");
    package.WriteFile(L"plain.txt", AnsiLines(definition));
    ASSERT_EQ(RunZevbuild(L"encipher plain.txt ZEVset.dat", package.Folder()).exitCode, 0u);
    package.WriteFile(L"bp-zevsetflag.dat", "");
    package.WriteFile(L"readme.txt", "read me\r\n");

    const RunResult result = package.Run(L"/DATDIAG /SILENT");

    ASSERT_TRUE(result.finished);
    EXPECT_NE(result.exitCode, 1u);
    // Line 1 (the marker) is emptied; the plain lines follow.
    EXPECT_EQ(DiagnosticCopy(package), L"\r\n" + AnsiToWide(AnsiLines(definition)));
}

TEST(PackageBuilder, PackageCarriesTheDefinitionAndTheFiles) {
    TestPackage files(L"builder-files");
    files.WriteFile(L"readme.txt", "read me\r\n");
    files.WriteFile(L"data\\deep\\values.dat", "values");
    files.WriteFile(L"setup.exe", "not the setup program");
    const Lines definition = DefinitionNamed(L"Built In");
    files.WriteFile(L"..\\builder-plain.txt", AnsiLines(definition));
    files.WriteFile(L"..\\builder-enciphered.txt", "");
    ASSERT_EQ(RunZevbuild(L"encipher builder-plain.txt builder-enciphered.txt", files.Path(L"..")).exitCode,
              0u);

    // A plain definition is enciphered on the way in; an enciphered one goes in as it is.
    for (const wchar_t* source : {L"builder-plain.txt", L"builder-enciphered.txt"}) {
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
        EXPECT_FALSE(platform::FileExists(package.Path(L"ZEVset.dat")));
        EXPECT_EQ(FileBytes(package.Path(L"setup.exe")).substr(0, 2), "MZ"); // not replaced by the files' one

        const RunResult result = package.Run(L"/DATDIAG /SILENT");
        ASSERT_TRUE(result.finished);
        EXPECT_NE(result.exitCode, 1u) << source;
        EXPECT_EQ(DiagnosticCopy(package), L"\r\n" + AnsiToWide(AnsiLines(definition))) << source;
    }
}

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
        {L"encipher missing.txt out.txt", 2, L"missing.txt"},
        {L"package --definition plain.txt --setup missing.exe --out pkg", 2, L"missing.exe"},
        {L"package --definition plain.txt --setup " + setup + L" --out pkg --files nowhere", 2, L"nowhere"},
        {L"decipher plain.txt out.txt", 3, L"plain.txt"},
        {L"encipher plain.txt no-such-folder\\out.txt", 4, L"no-such-folder"},
        {L"package --definition plain.txt --setup not-a-program.exe --out pkg", 5, L"setup.exe"},
    };
    for (const auto& c : cases) {
        const CapturedRun run = RunZevbuild(c.arguments, work.Folder());
        ASSERT_TRUE(run.finished) << std::string(c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(run.exitCode, c.exitCode) << std::string(c.arguments.begin(), c.arguments.end());
        EXPECT_TRUE(run.output.starts_with(L"zevbuild: "));
        EXPECT_TRUE(ContainsNoCase(run.output, c.named)) << std::string(run.output.begin(), run.output.end());
    }

    // Line feeds alone do not end lines for the setup program; the builder says so and goes on.
    work.WriteFile(L"unix.txt", "<PROGRAMINFO>\nNAME:x\n");
    const CapturedRun unix = RunZevbuild(L"encipher unix.txt unix-enciphered.txt", work.Folder());
    EXPECT_EQ(unix.exitCode, 0u);
    EXPECT_TRUE(ContainsNoCase(unix.output, L"line feeds without a carriage return"));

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
    enum class Used { File, Resource, None };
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
    BuildPackage(builtIn, DefinitionNamed(L"Source Built In"));

    int number = 0;
    for (const auto& row : rows) {
        ++number;
        const std::wstring name = L"Source Row " + std::to_wstring(number);
        TestPackage package(L"source-row-" + std::to_wstring(number));
        if (row.resource)
            ASSERT_TRUE(CopyFileW(builtIn.SetupPath().c_str(), package.SetupPath().c_str(), FALSE));
        else
            package.CopySetup();
        if (row.file)
            package.WriteDefinition(DefinitionNamed(name), false);
        if (row.flagFile)
            package.WriteFile(L"bp-zevsetflag.dat", "");
        package.WriteFile(L"readme.txt", "read me\r\n");
        std::optional<BuilderKey> key;
        if (row.builderKey) {
            key.emplace();
            ASSERT_TRUE(key->Created());
        }
        DeleteReturnError();

        const RunResult result = package.Run(row.patchSwitch ? L"/PS /DATDIAG /SILENT" : L"/DATDIAG /SILENT");

        ASSERT_TRUE(result.finished) << "row " << number;
        const std::optional<std::wstring> copy = DiagnosticCopy(package);
        switch (row.used) {
        case Used::None:
            EXPECT_EQ(result.exitCode, 1u) << "row " << number;
            EXPECT_EQ(ReturnErrorText(), kMissingFiles) << "row " << number;
            EXPECT_FALSE(copy.has_value()) << "row " << number;
            break;
        case Used::File:
            EXPECT_NE(result.exitCode, 1u) << "row " << number;
            EXPECT_TRUE(copy && copy->find(L"\r\nNAME:" + name + L"\r\n") != std::wstring::npos)
                << "row " << number;
            break;
        case Used::Resource:
            EXPECT_NE(result.exitCode, 1u) << "row " << number;
            EXPECT_TRUE(copy && copy->starts_with(L"\r\n<PROGRAMINFO>\r\nNAME:Source Built In\r\n"))
                << "row " << number;
            break;
        }
    }
}

// Definition errors end a silent run with code 2 and the reason in the return file.
TEST(DefinitionErrors, SilentRunsRefuseWithTheReason) {
    const std::wstring obsolete = L" is no longer supported in ZEV Setup. Its functionality is implemented "
                                  L"elsewhere. Please read the Version "
                                  L"Changes section of ZEV Setup Help for v6.0.";
    auto complete = [](const Lines& more) {
        Lines lines = DefinitionNamed(L"Refused");
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    const struct {
        Lines definition;
        std::wstring reason;
    } cases[] = {
        {{L"<PROGRAMINFO>", L"NAME:No Install", L"</PROGRAMINFO>"},
         L"Setup Error: The Setup definition file is missing the <PROGRAMINFO> and/or <INSTALL> sections.  "
         L"Setup "
         L"aborted."},
        {{L"<PROGRAMINFO>", L"VERSION:1", L"</PROGRAMINFO>", L"<INSTALL>",
          L"\\readme.txt <TO> <PROGRAMFOLDER>", L"</INSTALL>"},
         L"ZEVset.dat error: You are missing the required NAME statement in the <PROGRAMINFO> section."},
        {complete({L"<PREREQUISITES>", L"HD:50", L"</PREREQUISITES>"}),
         L"HD: setting must specify B,K,M, or G (for bytes, kilobytes, megabytes, gigabytes) after number"},
        {complete({L"<PREREQUISITES>", L"RAM:512", L"</PREREQUISITES>"}),
         L"RAM: setting must specify B,K,M, or G (for bytes, kilobytes, megabytes, gigabytes) after number"},
        {complete({L"<PREREQUISITES>", L"CPU:2000", L"</PREREQUISITES>"}),
         L"CPU: setting must specify M or G (for megahertz or gigahertz) after number"},
        {complete({L"<PREREQUISITES>", L"VIDEORES:1024", L"</PREREQUISITES>"}),
         L"VIDEORES: setting must be in format like 800x600, etc."},
        {complete({L"<PREREQUISITES>", L"DOTNETVERSION:2.0", L"</PREREQUISITES>"}),
         L"DOTNETVERSION" + obsolete},
        {complete({L"<PREREQUISITES>", L"ADMINBYNONADMINBACKUP:1", L"</PREREQUISITES>"}),
         L"ZEVSet.dat error: The ADMINBYNONADMINBACKUP setting can only be a 0, 2, or 3. See help for "
         L"further info."},
        {complete({L"<PREREQUISITES>", L"CUSTOMPREREQUISITE:Runtime", L"</PREREQUISITES>"}),
         L"ZEVSET.DAT ERROR: You are missing a closing /CUSTOMPREREQUISITE line in the <PREREQUISITES> "
         L"section."},
        {complete({L"<GUI>", L"GUITYPE:FANCY", L"</GUI>"}),
         L"ZEVset.dat error: The GUITYPE setting has an invalid value: \"FANCY\".  Use CLASSIC, WIZARD or "
         L"WIZARD1 to "
         L"WIZARD6."},
        {complete({L"<MISCELLANEOUS>", L"MODIFYRIGHTS:Users <TYPE>CHANGE<RIGHT>SeServiceLogonRight",
                   L"</MISCELLANEOUS>"}),
         L"ZEVset.dat ERROR: A <RIGHT> setting in a MODIFYRIGHTS statement contains an invalid value."},
        {complete(
             {L"<MISCELLANEOUS>", L"MODIFYRIGHTS:Users <TYPE>ADD SeServiceLogonRight", L"</MISCELLANEOUS>"}),
         L"ZEVset.dat ERROR: You are missing a <RIGHT> setting in a MODIFYRIGHTS statement, or the <RIGHT> "
         L"setting is "
         L"incorrectly before the <TYPE> setting."},
        {complete(
             {L"<MISCELLANEOUS>", L"MODIFYRIGHTS:Users ADD <RIGHT>SeServiceLogonRight", L"</MISCELLANEOUS>"}),
         L"ZEVset.dat ERROR: You are missing a <TYPE> setting in a MODIFYRIGHTS statement."},
        {complete({L"<MISCELLANEOUS>", L"TASKSCHEDULERITEM:Nightly", L"APPLIESTO:ALL", L"</MISCELLANEOUS>"}),
         L"ZEVSET.DAT ERROR: You are missing a closing /TASKSCHEDULERITEM line in the <MISCELLANEOUS> "
         L"section."},
        {complete({L"<MISCELLANEOUS>", L"ACLITEM:Data", L"ACLMODE:GRANT", L"</MISCELLANEOUS>"}),
         L"ZEVSET.DAT ERROR: You are missing a closing /ACLITEM line in the <MISCELLANEOUS> section."},
        {{L"<PROGRAMINFO>", L"NAME:Refused", L"UNINSTALLSUPPORT:0", L"</PROGRAMINFO>", L"<INSTALL>",
          L"\\readme.txt <TO> <PROGRAMFOLDER>", L"</INSTALL>", L"<MISCELLANEOUS>", L"ACLITEM:Data",
          L"/ACLITEM", L"</MISCELLANEOUS>"},
         L"ZEVSET.DAT ERROR: You must enable Uninstall Support in order to use ACLITEM (Security "
         L"Permissions)."},
        {complete({L"<UNINSTALLFILES>", L"<PROGRAMFOLDER>\\data<RECURSIVE>", L"</UNINSTALLFILES>"}),
         L"ZEVset.dat error: You cannot use <RECURSIVE> in the <UNINSTALLFILES> section."},
        {{L"<PROGRAMINFO>", L"NAME:Refused", L"</PROGRAMINFO>", L"<INSTALL>", L"\\*.dll <TO> <SYSTEMFOLDER>",
          L"</INSTALL>"},
         L"ZEVset.dat error: You cannot use multi-file copy lines (i.e. *.*) with files going into the "
         L"System "
         L"folder.  You must list any System files one by one."},
        {complete({L"<RUNPROGRAMS>", L"<PROGRAMFOLDER>\\ZEVUpgrader.exe", L"</RUNPROGRAMS>"}),
         L"ZEVset.dat ERROR: It appears that you have the upgrader program running in the <RUNPROGRAMS> "
         L"section.  "
         L"Starting with version 3.0 of ZEV Setup, the upgrader program is NO LONGER USED! See the help "
         L"file. ZEV "
         L"Setup will now end."},
    };
    RemoveBuilderKey();
    int number = 0;
    for (const auto& c : cases) {
        ++number;
        TestPackage package(L"definition-error-" + std::to_wstring(number));
        package.CopySetup();
        package.WriteDefinition(c.definition);
        DeleteReturnError();

        const RunResult result = package.Run(L"/SILENT");

        ASSERT_TRUE(result.finished) << "case " << number;
        EXPECT_EQ(result.exitCode, 2u) << "case " << number;
        EXPECT_EQ(ReturnErrorText(), c.reason) << "case " << number;
    }
}

} // namespace
} // namespace zev::test
