#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/path_list.h"

namespace zev {
namespace {

// Paths as an install lists them: runs in one folder, a step to another, one that is the start of the
// one before, an empty one, repeats, names of any character, past the first whole path several times.
std::vector<std::wstring> SamplePaths() {
    std::vector<std::wstring> paths;
    for (int i = 0; i < 40; ++i)
        paths.push_back(L"C:\\Program Files\\App\\d" + std::to_wstring(i / 7) + L"\\f" + std::to_wstring(i) +
                        L".bin");
    paths.insert(paths.end(),
                 {L"C:\\Program Files\\App", L"C:\\Program Files\\App", L"",
                  L"D:\\J\u00F6rg & Co 100%\\a.txt", L"C:\\Program Files\\App\\x.dll<64BIT><YESREG>",
                  L"C:\\Program Files\\App\\x.dll"});
    return paths;
}

void ExpectHolds(const PathList& list, const std::vector<std::wstring>& paths) {
    ASSERT_EQ(list.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(list[i], paths[i]) << i;
    EXPECT_EQ(std::vector<std::wstring>(list.begin(), list.end()), paths);
}

TEST(PathList, EveryPathComesBackAsItWentIn) {
    const std::vector<std::wstring> paths = SamplePaths();
    PathList list;
    EXPECT_TRUE(list.empty());
    for (const std::wstring& path : paths)
        list.push_back(path);
    ExpectHolds(list, paths);
    EXPECT_EQ(list.back(), paths.back());
    // A path sharing more than a record can count.
    const std::wstring longPath = L"C:\\" + std::wstring(70000, L'x');
    list.push_back(longPath + L"\\a");
    list.push_back(longPath + L"\\b");
    EXPECT_EQ(list[list.size() - 2], longPath + L"\\a");
    EXPECT_EQ(list.back(), longPath + L"\\b");
    const PathList braced = {L"C:\\A\\1", L"C:\\A\\2"};
    ExpectHolds(braced, {L"C:\\A\\1", L"C:\\A\\2"});
}

TEST(PathList, TakenOffFromTheEndAndByChoice) {
    std::vector<std::wstring> paths = SamplePaths();
    PathList list;
    for (const std::wstring& path : paths)
        list.push_back(path);
    // Off the end past whole paths, then on again: what comes on is kept against what is left.
    for (int i = 0; i < 20; ++i) {
        list.pop_back();
        paths.pop_back();
    }
    ExpectHolds(list, paths);
    list.push_back(L"C:\\Program Files\\App\\new.txt");
    paths.push_back(L"C:\\Program Files\\App\\new.txt");
    ExpectHolds(list, paths);

    const auto inD1 = [](const std::wstring& path) { return path.find(L"\\d1\\") != std::wstring::npos; };
    list.EraseIf(inD1);
    std::erase_if(paths, inD1);
    ExpectHolds(list, paths);
    EXPECT_TRUE(std::none_of(list.begin(), list.end(), inD1));

    while (!list.empty())
        list.pop_back();
    list.push_back(L"C:\\again");
    ExpectHolds(list, {L"C:\\again"});
    list.clear();
    EXPECT_TRUE(list.empty());
}

} // namespace
} // namespace zev
