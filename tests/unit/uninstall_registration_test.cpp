/*
 * Tests the registration values built from RegistrationFacts, and the parsing of an uninstall
 * string back into command, file and folder. Describe flattens the values to name=text lines, with
 * numbers marked by '#', so a whole list compares as one string. Facts fills in the fields every
 * case needs.
 */
#include <gtest/gtest.h>

#include "system/uninstall_registration_text.h"

namespace zev {
namespace {

using Values = std::vector<RegistrationValue>;

std::wstring Describe(const Values& values) {
    std::wstring text;
    for (const RegistrationValue& value : values) {
        text += value.name + L"=";
        // A value holds either a 32-bit number or a string.
        if (const auto* number = std::get_if<std::uint32_t>(&value.data))
            text += L"#" + std::to_wstring(*number);
        else
            text += std::get<std::wstring>(value.data);
        text += L"\n";
    }
    return text;
}

RegistrationFacts Facts() {
    RegistrationFacts f;
    f.name = L"My App";
    f.version = L" 2.1";
    f.uninstallerPath = L"C:\\Program Files\\My App 2.1\\Uninstall-My App.exe";
    f.definitionPath = L"C:\\Program Files\\My App 2.1\\ZEVun.dat";
    f.programFolder = L"C:\\Program Files\\My App 2.1";
    return f;
}

// DisplayName joins name and version " 2.1" directly, while DisplayVersion keeps the blank. Both
// uninstall strings quote the two paths, and the quiet one adds /AUTO. EstimatedSize comes from
// installedKilobytes, and InstallLocation gains a trailing backslash.
TEST(UninstallRegistration, ValuesInOrder) {
    RegistrationFacts f = Facts();
    f.arpIcon = L"C:\\Program Files\\My App 2.1\\app.exe";
    f.publisher = L"Maker";
    f.publisherUrl = L"www.maker.example";
    f.supportUrl = L"https://help.maker.example";
    f.installedKilobytes = 1234;
    EXPECT_EQ(Describe(RegistrationValues(f)),
              L"DisplayName=My App 2.1\n"
              L"DisplayVersion= 2.1\n"
              L"UninstallString=\"C:\\Program Files\\My App 2.1\\Uninstall-My App.exe\" \"C:\\Program "
              L"Files\\My App "
              L"2.1\\ZEVun.dat\"\n"
              L"QuietUninstallString=\"C:\\Program Files\\My App 2.1\\Uninstall-My App.exe\" \"C:\\Program "
              L"Files\\My App 2.1\\ZEVun.dat\" /AUTO\n"
              L"DisplayIcon=C:\\Program Files\\My App 2.1\\app.exe\n"
              L"Publisher=Maker\n"
              L"URLInfoAbout=www.maker.example\n"
              L"HelpLink=https://help.maker.example\n"
              L"NoModify=#1\n"
              L"NoRepair=#1\n"
              L"EstimatedSize=#1234\n"
              L"InstallLocation=C:\\Program Files\\My App 2.1\\\n");
}

TEST(UninstallRegistration, OptionalValuesAndPatches) {
    RegistrationFacts f = Facts();
    f.publisherUrl = L"maker.example"; // neither a scheme nor "www"
    const std::wstring plain = Describe(RegistrationValues(f));
    for (const wchar_t* absent :
         {L"URLInfoAbout", L"HelpLink", L"Publisher", L"DisplayIcon", L"EstimatedSize"})
        EXPECT_EQ(plain.find(absent), std::wstring::npos) << absent;

    f.publisherUrl = L"HTTP://maker.example";
    const std::wstring help = Describe(RegistrationValues(f));
    EXPECT_NE(help.find(L"HelpLink=HTTP://maker.example\n"), std::wstring::npos);

    f.patch = true;
    f.patchedVersion = L"My App 2.0";
    const std::wstring patch = Describe(RegistrationValues(f));
    EXPECT_EQ(patch.find(L"DisplayName=My App 2.0 - Update: My App 2.1\n"), 0u);
    EXPECT_EQ(patch.find(L"DisplayVersion"), std::wstring::npos);
}

TEST(UninstallRegistration, UninstallStringQuotedOrNot) {
    const struct {
        const wchar_t* text;
        bool found;
        const wchar_t* command;
        const wchar_t* file;
        const wchar_t* folder;
    } cases[] = {
        {L"\"C:\\Program Files\\A\\Uninstall-A.exe\" \"C:\\Program Files\\A\\ZEVun.dat\"", true,
         L"C:\\Program Files\\A\\Uninstall-A.exe", L"C:\\Program Files\\A\\ZEVun.dat",
         L"C:\\Program Files\\A"},
        {L"C:\\Program Files\\A\\Uninstall-A.exe C:\\Program Files\\A\\ZEVun1.dat", true,
         L"C:\\Program Files\\A\\Uninstall-A.exe", L"C:\\Program Files\\A\\ZEVun1.dat",
         L"C:\\Program Files\\A"},
        {L"  c:\\a\\UNINST.EXE   c:\\a\\zevun.dat  ", true, L"c:\\a\\UNINST.EXE", L"c:\\a\\zevun.dat",
         L"c:\\a"},
        {L"C:\\A\\Uninstall-A.exe", true, L"C:\\A\\Uninstall-A.exe", L"", L""},
        {L"C:\\A\\Uninstall-A.exe C:\\A\\notes.txt", true, L"C:\\A\\Uninstall-A.exe", L"C:\\A\\notes.txt",
         L""},
        {L"MsiExec.com /X{123}", false, L"", L"", L""},
        {L"\"C:\\A\\tool.com\" \"C:\\A\\ZEVun.dat\"", false, L"", L"", L""},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseUninstallString(c.text);
        ASSERT_EQ(parsed.has_value(), c.found) << c.text;
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->command, c.command) << c.text;
        EXPECT_EQ(parsed->file, c.file) << c.text;
        EXPECT_EQ(parsed->folder, c.folder) << c.text;
    }
}

} // namespace
} // namespace zev
