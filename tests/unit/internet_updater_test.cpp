// The downloader companion: its command line as the setup program writes it, and its component list.
#include <gtest/gtest.h>

#include "component_list.h"
#include "updater_command_line.h"

namespace zev {
namespace {

// Switches match without case, as /url: shows. The /URL: value runs to the next switch and keeps
// its embedded space. Each /DL: adds one name in order, /RMODE sets severalComponents and /silent
// sets unattended.
TEST(UpdaterArguments, SwitchesAsTheSetupProgramWritesThem) {
    const UpdaterArguments one = ParseUpdaterArguments(L"/URL:https://x.test/a list.txt /DL:Gadget");
    EXPECT_EQ(one.listAddress, L"https://x.test/a list.txt");
    EXPECT_EQ(one.names, std::vector<std::wstring>{L"Gadget"});
    EXPECT_FALSE(one.severalComponents);

    const UpdaterArguments two = ParseUpdaterArguments(
        L"/url:http://127.0.0.1:80/l.txt /RMODE /DL:ACCESS2010 /DL:ACCESS2010SP1 /silent");
    EXPECT_EQ(two.listAddress, L"http://127.0.0.1:80/l.txt");
    EXPECT_EQ(two.names, (std::vector<std::wstring>{L"ACCESS2010", L"ACCESS2010SP1"}));
    EXPECT_TRUE(two.severalComponents);
    EXPECT_TRUE(two.unattended);
    EXPECT_FALSE(two.fromHandOverFile);

    // A lone /DEV means the real arguments come from a hand-over file rather than the command
    // line.
    EXPECT_TRUE(ParseUpdaterArguments(L"/DEV").fromHandOverFile);
    // Arguments before "/DEV" are the arguments themselves.
    const UpdaterArguments elevated = ParseUpdaterArguments(L"/URL:https://x.test/l /DL:A /DEV");
    // The switches before /DEV are still parsed, and fromHandOverFile stays false.
    EXPECT_FALSE(elevated.fromHandOverFile);
    EXPECT_EQ(elevated.names, std::vector<std::wstring>{L"A"});
    // A switch's letters inside a value do not split it.
    EXPECT_EQ(ParseUpdaterArguments(L"/URL:https://x.test/a/DL:b /DL:C").listAddress,
              L"https://x.test/a/DL:b");
}

// A SHA256 value of the right length (64 hex characters) in lower case; Gadget's upper-case value
// must compare equal to it.
const std::wstring kHash(64, L'a');

// The list is INI-like: ';' comments, [Name] sections and KEY=VALUE lines, with CRLF or LF endings
// and blanks allowed around '='. Name, URL, SIZE, SHA256, RUN, UNATTENDED and ALLOWHTTP fill one
// ListedComponent each.
TEST(ComponentList, ComponentsKeysAndFaults) {
    const ComponentList list = ParseComponentList(L"; a comment\r\n"
                                                  L"[Gadget]\r\n"
                                                  L"URL = https://x.test/g.exe\r\n"
                                                  L"SIZE=12\r\n"
                                                  L"SHA256=" +
                                                  std::wstring(64, L'A') +
                                                  L"\r\n"
                                                  L"RUN=<file> /quiet\r\n"
                                                  L"UNATTENDED=1\r\n"
                                                  L"[No Hash]\r\n"
                                                  L"URL=https://x.test/n.exe\r\n"
                                                  L"[Short Hash]\n"
                                                  L"URL=https://x.test/s.exe\n"
                                                  L"SHA256=abc\n"
                                                  L"[No Address]\n"
                                                  L"SHA256=" +
                                                  kHash +
                                                  L"\n"
                                                  L"stray=1\n"
                                                  L"[Plain]\n"
                                                  L"URL=http://x.test/p.exe\n"
                                                  L"SHA256=" +
                                                  kHash +
                                                  L"\n"
                                                  L"ALLOWHTTP=1\n"
                                                  L"SIZE=big\n");
    // Only Gadget and Plain are kept; the sections lacking a hash, with a short hash or without an
    // address are rejected.
    ASSERT_EQ(list.components.size(), 2u);
    // Lookup ignores case: GADGET finds [Gadget].
    const ListedComponent* gadget = FindComponent(list, L"GADGET");
    ASSERT_NE(gadget, nullptr);
    EXPECT_EQ(gadget->address, L"https://x.test/g.exe");
    EXPECT_EQ(gadget->size, 12u);
    EXPECT_EQ(gadget->sha256, kHash) << "compared in lower case";
    EXPECT_TRUE(gadget->unattended);
    EXPECT_FALSE(gadget->allowPlainHttp);
    EXPECT_TRUE(FindComponent(list, L"Plain")->allowPlainHttp);
    EXPECT_EQ(FindComponent(list, L"No Hash"), nullptr) << "nothing runs without a hash";
    EXPECT_EQ(FindComponent(list, L"Short Hash"), nullptr);
    EXPECT_EQ(FindComponent(list, L"No Address"), nullptr);
    // Errors are counted separately from rejected sections: five are expected against three
    // sections left out.
    EXPECT_EQ(list.errors.size(), 5u);
}

TEST(ComponentList, AddressesCommandsAndFileNames) {
    // https is accepted in any case, http only when the second argument is true, and any other
    // scheme or a plain file path never.
    EXPECT_TRUE(SecureAddress(L"HTTPS://x.test/a", false));
    EXPECT_FALSE(SecureAddress(L"http://x.test/a", false));
    EXPECT_TRUE(SecureAddress(L"http://x.test/a", true));
    EXPECT_FALSE(SecureAddress(L"ftp://x.test/a", true));
    EXPECT_FALSE(SecureAddress(L"C:\\list.txt", true));
    EXPECT_TRUE(LoopbackAddress(L"http://127.0.0.1:8080/list.txt"));
    EXPECT_TRUE(LoopbackAddress(L"http://localhost/list.txt"));
    EXPECT_FALSE(LoopbackAddress(L"http://127.0.0.1.evil.test/list.txt"));
    EXPECT_FALSE(LoopbackAddress(L"https://localhost/list.txt")) << "HTTPS needs no exception";

    ListedComponent component;
    // With no run text the command is just the download path in quotes; with run text, <FILE> is
    // replaced by the quoted path and the rest is kept.
    EXPECT_EQ(InstallCommand(component, L"C:\\t m\\g.exe"), L"\"C:\\t m\\g.exe\"");
    component.run = L"msiexec /i <FILE> /qn";
    EXPECT_EQ(InstallCommand(component, L"C:\\t m\\g.msi"), L"msiexec /i \"C:\\t m\\g.msi\" /qn");

    // Only the last '/' piece is kept, without query or fragment. Characters such as '%' and '\\'
    // become '_', so 'get%20it.exe?v=1#x' gives 'get_20it.exe'. A bare '..' or an empty piece
    // falls back to component.exe.
    EXPECT_EQ(DownloadFileName(L"https://x.test/dir/get%20it.exe?v=1#x"), L"get_20it.exe");
    EXPECT_EQ(DownloadFileName(L"https://x.test/..\\..\\evil.exe"), L".._.._evil.exe");
    EXPECT_EQ(DownloadFileName(L"https://x.test/.."), L"component.exe");
    EXPECT_EQ(DownloadFileName(L"https://x.test/"), L"component.exe");
}

} // namespace
} // namespace zev
