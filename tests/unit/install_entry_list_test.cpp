/*
 * Checks that InstallEntryList returns InstallEntry values unchanged and in insertion order
 * through indexing, range-for, copies, Set and UpdateEach. Lists are built with either an empty
 * root or a root that several kEntries sources start with. Each test fills a list from kEntries
 * with push_back before reading it back, and ExpectSame compares the fields used here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/install_entry_list.h"

namespace zev {
namespace {

// Compares the five fields one at a time, so a failure names the field that differs rather than
// just the entry.
void ExpectSame(const InstallEntry& got, const InstallEntry& want) {
    EXPECT_EQ(got.source, want.source);
    EXPECT_EQ(got.target, want.target);
    EXPECT_EQ(got.errorMode, want.errorMode);
    EXPECT_EQ(got.overwriteMode, want.overwriteMode);
    EXPECT_EQ(got.registrationMode, want.registrationMode);
}

// Sources inside and outside the shared folder, one that is the folder itself, one that only begins like
// it, empty ones, and names of any character.
const std::vector<InstallEntry> kEntries = {
    {L"", L"", 1, 0, 0},
    {L"C:\\Pkg\\a.exe", L"<PROGRAMFOLDER>\\a.exe", 0, 1, 2},
    {L"C:\\Pkg\\sub\\*.*<RECURSIVE>", L"<PROGRAMFOLDER>\\sub\\*.*", 2, 0, 3},
    {L"C:\\Pkg", L"C:\\Other\\x", 1, 0, 1},
    {L"C:\\Pkg2\\b.dll", L"C:\\W\\S\\b.dll", 1, 1, 0},
    {L"D:\\Elsewhere\\J\u00F6rg & Co 100%.txt", L"", -1, 0, 0},
    {L"c:\\pkg\\lower.txt", L"t", 1, 0, 0},
};

TEST(InstallEntryList, EveryEntryComesBackAsItWentIn) {
    // Both roots must give identical results, including for the source that equals the root and
    // the one that only shares its first letters.
    for (const std::wstring root : {L"", L"C:\\Pkg"}) {
        InstallEntryList list(root);
        for (const InstallEntry& entry : kEntries)
            list.push_back(entry);
        ASSERT_EQ(list.size(), kEntries.size()) << root;
        for (std::size_t i = 0; i < kEntries.size(); ++i)
            ExpectSame(list[i], kEntries[i]);
        std::size_t seen = 0;
        for (const InstallEntry& entry : list)
            ExpectSame(entry, kEntries[seen++]);
        EXPECT_EQ(seen, kEntries.size());
        // A copy holds its own entries.
        const InstallEntryList copy = list;
        // The original is cleared only after copying, so the check on copy[1] fails if the copy
        // still depends on the original's storage.
        list = {};
        EXPECT_TRUE(list.empty());
        ExpectSame(copy[1], kEntries[1]);
    }
}

TEST(InstallEntryList, ChangesPutBack) {
    InstallEntryList list(L"C:\\Pkg");
    for (const InstallEntry& entry : kEntries)
        list.push_back(entry);
    InstallEntry first = list.front();
    first.source = L"C:\\Temp\\S-Uninstall.exe";
    first.target = L"C:\\Apps\\Tool\\Uninstall.exe";
    list.Set(0, first);
    ExpectSame(list[0], first);
    ExpectSame(list[1], kEntries[1]);

    // The 15 characters replaced are exactly the <PROGRAMFOLDER> token. errorMode rises by one in
    // every entry: entry 5 goes from -1 to 0, and entry 0 goes from 1 to 2 while keeping the paths
    // that Set gave it.
    list.UpdateEach([](InstallEntry& entry) {
        if (entry.target.starts_with(L"<PROGRAMFOLDER>"))
            entry.target.replace(0, 15, L"C:\\A much longer program folder than the token");
        ++entry.errorMode;
    });
    ASSERT_EQ(list.size(), kEntries.size());
    ExpectSame(list[0], {first.source, first.target, 2, 0, 0});
    ExpectSame(list[1],
               {L"C:\\Pkg\\a.exe", L"C:\\A much longer program folder than the token\\a.exe", 1, 1, 2});
    ExpectSame(list[5], {kEntries[5].source, L"", 0, 0, 0});

    // A braced list of entries also builds a list.
    const InstallEntryList braced = {{L"C:\\Pkg\\a", L"b", 1, 0, 0}};
    ExpectSame(braced[0], {L"C:\\Pkg\\a", L"b", 1, 0, 0});
}

} // namespace
} // namespace zev
