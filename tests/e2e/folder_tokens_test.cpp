// Folder tokens under Wine: each token in an install entry puts the file where the prefix really keeps
// that folder, for a 32-bit package and for a 64-bit one.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include "core/text.h"
#include "harness/environment.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/package.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"

namespace zev::test {
namespace {

// Asks the shell for the folder as the running prefix currently has it and drops a trailing
// backslash, so JoinPath results can be compared; the call's result is not checked, so a failed
// lookup yields an empty string.
std::wstring ShellFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return WithoutTrailingBackslash(path);
}

// The buffer starts zeroed, so an unset variable comes back as an empty string.
std::wstring Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    GetEnvironmentVariableW(name, value, MAX_PATH);
    return value;
}

// A token as written in the definition, and the folder on this machine where setup is expected to
// resolve it.
struct TokenCase {
    const wchar_t* token;
    std::wstring realFolder;
};

// Installs one file per token into "<token>\ZEVTokens\<package>" and checks where each landed.
void InstallThroughTokens(const std::wstring& name, const std::vector<TokenCase>& cases, bool package64) {
    TestPackage package(L"tokens-" + name);
    package.CopySetup();
    package.WriteFile(L"marker.txt", "marker");
    std::vector<std::wstring> lines = {L"<PROGRAMINFO>", L"NAME:Tokens " + name, L"VERSION:1.0"};
    // Only the 64-bit package declares INSTALLAS64BIT, which is what changes where the
    // program-files tokens lead.
    if (package64)
        lines.push_back(L"INSTALLAS64BIT:1");
    lines.insert(lines.end(), {L"</PROGRAMINFO>", L"<INSTALL>"});
    // Each case gets its own numbered file, so case 2 of package "32" goes to
    // "<token>\ZEVTokens\32\2.txt"; tokens that resolve to the same folder still leave separate
    // files.
    for (std::size_t i = 0; i < cases.size(); ++i)
        lines.push_back(L"marker.txt<TO>" + std::wstring(cases[i].token) + L"\\ZEVTokens\\" + name + L"\\" +
                        std::to_wstring(i) + L".txt");
    lines.push_back(L"</INSTALL>");
    package.WriteDefinition(lines);
    // Leftovers from an earlier run are cleared in every real folder first, so a file found
    // afterwards can only come from this run.
    for (const TokenCase& c : cases)
        RemoveTree(JoinPath(c.realFolder, L"ZEVTokens\\" + name));

    // The install folder is removed as well, so each run installs into an empty C:\zev-e2e\Tokens
    // <name>.
    RemoveTree(L"C:\\zev-e2e\\Tokens " + name);
    const RunResult result = package.Run(L"/SILENT /D=\"C:\\zev-e2e\\Tokens " + name + L"\"");

    // Stops the test when setup never finished, as the file checks would only add failures.
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u) << ReturnErrorText().value_or(L"").size();
    // Each file is checked under the folder the prefix really uses, and that folder's test subtree
    // is removed right after the check.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::wstring expected =
            JoinPath(cases[i].realFolder, L"ZEVTokens\\" + name + L"\\" + std::to_wstring(i) + L".txt");
        EXPECT_TRUE(platform::FileExists(expected))
            << std::wstring(cases[i].token).size() << " token " << i << " did not give "
            << std::string(expected.begin(), expected.end());
        RemoveTree(JoinPath(cases[i].realFolder, L"ZEVTokens\\" + name));
    }
}

// A 32-bit package: the program-files tokens are expected in the x86 folders, one hex token is
// written in lowercase, and two registry tokens cover a stored value and a missing one with a
// fallback after "|".
TEST(FolderTokens, ResolveToThePrefixFolders) {
    const std::wstring windows = ShellFolder(CSIDL_WINDOWS);
    // The value holds an unexpanded %TEMP%, while the expected folder is the real TEMP joined with
    // ZEVRegval, so the test expects setup to expand variables in the value it reads.
    platform::WriteRegistryString(HKEY_CURRENT_USER, L"Software\\ZEVTokens", L"Where", RegistryView::View32,
                                  L"%TEMP%\\ZEVRegval");
    InstallThroughTokens(
        L"32",
        {
            {L"<WINDOWSFOLDER>", windows},
            {L"<&H1A>", ShellFolder(CSIDL_APPDATA)},
            {L"<&h1c>", ShellFolder(CSIDL_LOCAL_APPDATA)},
            {L"<&H23>", ShellFolder(CSIDL_COMMON_APPDATA)},
            {L"<&H26>", ShellFolder(CSIDL_PROGRAM_FILESX86)},
            {L"<&H2B>", ShellFolder(CSIDL_PROGRAM_FILES_COMMONX86)},
            {L"<&H5>", ShellFolder(CSIDL_PERSONAL)},
            {L"<ROOTDRIVE>\\zev-e2e", L"C:\\zev-e2e"},
            {L"<%TEMP%>", WithoutTrailingBackslash(Environment(L"TEMP"))},
            {L"<REGVAL:HKEY_CURRENT_USER\\Software\\ZEVTokens\\Where>",
             JoinPath(Environment(L"TEMP"), L"ZEVRegval")},
            {L"<REGVAL:HKEY_CURRENT_USER\\Software\\ZEVTokens\\Missing|C:\\zev-e2e\\Fallback>",
             L"C:\\zev-e2e\\Fallback"},
        },
        false);
}

// For a package installed as 64-bit, the same two tokens must lead to the native Program Files
// folders instead of the x86 ones.
TEST(FolderTokens, ProgramFilesOfA64BitPackage) {
    InstallThroughTokens(L"64",
                         {
                             {L"<&H26>", ShellFolder(CSIDL_PROGRAM_FILES)},
                             {L"<&H2B>", ShellFolder(CSIDL_PROGRAM_FILES_COMMON)},
                         },
                         true);
}

TEST(FolderTokens, RegistryTokensReadTheStatementsView) {
    // The same value holds another folder in each view: a 64-bit package whose registry statements use
    // the 32-bit view reads its tokens there too.
    const std::wstring key = L"Software\\ZEVTokensView";
    // Both views start empty, so values left by earlier runs cannot decide where the file lands.
    for (const RegistryView view : {RegistryView::View32, RegistryView::View64})
        platform::DeleteRegistryTree(HKEY_LOCAL_MACHINE, key, view);
    platform::WriteRegistryString(HKEY_LOCAL_MACHINE, key, L"Where", RegistryView::View32,
                                  L"C:\\zev-e2e\\TokensView32");
    platform::WriteRegistryString(HKEY_LOCAL_MACHINE, key, L"Where", RegistryView::View64,
                                  L"C:\\zev-e2e\\TokensView64");
    for (const wchar_t* folder : {L"C:\\zev-e2e\\TokensView32", L"C:\\zev-e2e\\TokensView64"})
        RemoveTree(folder);
    TestPackage package(L"tokens-view");
    package.CopySetup();
    package.WriteFile(L"marker.txt", "marker");
    package.WriteDefinition(
        {L"<PROGRAMINFO>", L"NAME:Tokens View", L"VERSION:1.0", L"INSTALLAS64BIT:1",
         L"PROCESSREGISTRYAS64BIT:0", L"</PROGRAMINFO>", L"<INSTALL>",
         L"marker.txt<TO><REGVAL:HKEY_LOCAL_MACHINE\\Software\\ZEVTokensView\\Where>\\marker.txt",
         L"</INSTALL>"});

    RemoveTree(L"C:\\zev-e2e\\Tokens View");
    const RunResult result = package.Run(L"/SILENT /D=\"C:\\zev-e2e\\Tokens View\"");

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    // The file must land in the 32-bit view's folder, and the 64-bit view's folder must not be
    // created at all.
    EXPECT_TRUE(platform::FileExists(L"C:\\zev-e2e\\TokensView32\\marker.txt"));
    EXPECT_FALSE(platform::FolderExists(L"C:\\zev-e2e\\TokensView64"));
    for (const RegistryView view : {RegistryView::View32, RegistryView::View64})
        platform::DeleteRegistryTree(HKEY_LOCAL_MACHINE, key, view);
}

} // namespace
} // namespace zev::test
