// Names in any script, with "%", "&", "!" and blanks, and a program folder past 300 characters: the
// install puts every file in place with its bytes, and the uninstall leaves the machine as it was before.
// Figures in tests/reliability/README.md.
#include <gtest/gtest.h>

#include <windows.h>

#include <iostream>

#include "core/codepage.h"
#include "core/text.h"
#include "harness/definition_text.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/machine_snapshot.h"
#include "harness/package.h"
#include "platform/file_system.h"
#include "scene.h"

namespace zev::test {
namespace {

constexpr wchar_t kName[] = L"ZEV Foreign Names";
constexpr wchar_t kRoot[] = L"C:\\zev-e2e\\Foreign Names";

// The package's files, each with bytes of its own, in folders and with names of every kind.
const std::pair<const wchar_t*, const char*> kFiles[] = {
    {L"中文 说明.txt", "chinese"},         {L"子目录 数据\\文件.txt", "chinese, nested"},
    {L"Ελληνικά Ωμέγα.txt", "greek"},      {L"Φάκελος\\αρχείο.txt", "greek, nested"},
    {L"ملف عربي.txt", "arabic"},           {L"مجلد\\بيانات.txt", "arabic, nested"},
    {L"Café crème résumé.txt", "accents"}, {L"Ünïcödé naïve\\Ærø Ñandú.txt", "accents, nested"},
    {L"100% & more!.txt", "signs"},        {L"a b & c!\\%PATH% d%.txt", "signs, nested"},
};

// A program folder of more than 300 characters, in parts that have short (8.3) forms.
std::wstring LongFolder() {
    std::wstring folder = JoinPath(kRoot, L"Long path");
    for (int part = 1; folder.size() <= 300; ++part)
        folder =
            JoinPath(folder, L"Part " + std::to_wstring(part) + L" of a long path " + std::wstring(40, L'x'));
    return folder;
}

TEST(ForeignNames, InstallAndUninstallRoundTrip) {
    TestPackage package(L"foreign-names");
    package.CopySetup();
    for (const auto& [relative, bytes] : kFiles)
        package.WriteFile(JoinPath(L"docs", relative), bytes);
    package.WriteFile(L"app.exe", "not really a program");
    package.WriteDefinition(DefinitionLines(
        {kName, {L"app.exe<TO><PROGRAMFOLDER>", L"docs\\*.*<RECURSIVE><TO><PROGRAMFOLDER>\\docs"}}));
    const struct {
        const char* name;
        std::wstring folder;
    } cases[] = {
        {"chinese and greek", JoinPath(kRoot, L"程序 文件夹 Πρόγραμμα")},
        {"arabic and accents", JoinPath(kRoot, L"برنامج تجريبي Café Crème Ñandú")},
        {"signs and blanks", JoinPath(kRoot, L"100% & more! %TEMP% here")},
        {"a path past 300 characters", LongFolder()},
    };
    int wrongBytes = 0;
    int leftovers = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveTree(kRoot);
        MakeFolders(kRoot);
        ForgetInstalledVersion(std::wstring(kName) + L" 1.0");
        const std::vector<std::wstring> places = Places({kRoot});
        const MachineSnapshot before = TakeSnapshot(places, SoftwareKeys());

        const RunResult install = package.Run(L"/SILENT /D=\"" + c.folder + L"\"");
        ASSERT_TRUE(install.finished);
        EXPECT_EQ(install.exitCode, 0u) << WideToUtf8(ReturnErrorText().value_or(L""));
        for (const auto& [relative, bytes] : kFiles) {
            if (FileBytes(JoinPath(c.folder, JoinPath(L"docs", relative))) != bytes) {
                ++wrongBytes;
                ADD_FAILURE() << "not installed with its bytes: " << WideToUtf8(relative);
            }
        }
        if (install.exitCode == 0)
            UninstallQuietly(std::wstring(kName) + L" 1.0", c.folder);
        leftovers += ReportLeftovers(before, places);
    }
    std::cout << "ForeignNames: cases " << std::size(cases) << ", files " << std::size(kFiles)
              << " each, wrong bytes " << wrongBytes << ", leftovers " << leftovers << "\n";
    RemoveTree(kRoot);
}

} // namespace
} // namespace zev::test
