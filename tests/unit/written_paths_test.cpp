#include <gtest/gtest.h>

#include <string>

#include "engine/written_paths.h"

namespace zev {
namespace {

std::wstring PathNumber(int n) {
    return L"C:\\PROGRAM FILES\\APP\\D" + std::to_wstring(n % 97) + L"\\F" + std::to_wstring(n) + L".BIN";
}

TEST(WrittenPaths, EveryPathInsertedIsHeldThroughGrowth) {
    WrittenPaths written;
    EXPECT_FALSE(written.MayHold(L"C:\\APP\\A.EXE")) << "an empty set holds nothing";
    // Far past the first table, so that it grows many times and every path is placed again.
    constexpr int kCount = 20000;
    for (int n = 0; n < kCount; ++n)
        written.insert(PathNumber(n));
    written.insert(PathNumber(5)); // again: no second place
    for (int n = 0; n < kCount; ++n)
        ASSERT_TRUE(written.MayHold(PathNumber(n))) << n;
    // Paths never inserted: a 64-bit fingerprint meets none of them here (a "maybe" would be confirmed
    // on the disk by the caller, so one would still be safe).
    int maybes = 0;
    for (int n = kCount; n < 2 * kCount; ++n)
        maybes += written.MayHold(PathNumber(n)) ? 1 : 0;
    EXPECT_EQ(maybes, 0);
}

TEST(WrittenPaths, NearNamesAreTold) {
    WrittenPaths written;
    written.insert(L"C:\\APP\\A.EXE");
    for (const wchar_t* other : {L"C:\\APP\\A.EX", L"C:\\APP\\A.EXE ", L"C:\\APP\\B.EXE",
                                 L"C:\\APP\\A.EXE\\X", L"", L"C:\\APP\\\u00C4.EXE"})
        EXPECT_FALSE(written.MayHold(other)) << other;
    written.insert(L"C:\\APP\\\u00C4.EXE");
    written.insert(L"");
    EXPECT_TRUE(written.MayHold(L"C:\\APP\\\u00C4.EXE"));
    EXPECT_TRUE(written.MayHold(L""));
    EXPECT_TRUE(written.MayHold(L"C:\\APP\\A.EXE"));
}

} // namespace
} // namespace zev
