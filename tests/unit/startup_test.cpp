/*
 * Tests the splash helpers: FadeStep moves a colour until it reports the fade finished, and
 * WelcomeFontPoints picks a caption size from a width and a name length.
 */
#include <gtest/gtest.h>

#include "startup/fade_colour.h"

namespace zev {
namespace {

TEST(Splash, FadeEndsAfterTheEleventhTick) {
    FadeColour colour;
    int ticks = 0;
    bool finished = false;
    // The 50-tick cap stops the loop if the fade never reports finished.
    while (!finished && ticks < 50) {
        finished = FadeStep(colour);
        ++ticks;
        if (ticks == 1) {
            EXPECT_EQ(colour.red, 216);
            EXPECT_EQ(colour.green, 218);
            EXPECT_EQ(colour.blue, 217);
        }
    }
    EXPECT_EQ(ticks, 11);
    EXPECT_EQ(colour.red, 96);
    EXPECT_EQ(colour.green, 158);
    EXPECT_EQ(colour.blue, 237);
}

TEST(Splash, CaptionSizeFollowsTheNameLength) {
    // At width 100, fewer than 24 characters give 0, 24–27 give 20, 28–31 give 18 and 32 gives 16.
    // For 40 characters, width 700 gives 16 but 800 gives 0.
    EXPECT_EQ(WelcomeFontPoints(100, 23), 0);
    EXPECT_EQ(WelcomeFontPoints(100, 24), 20);
    EXPECT_EQ(WelcomeFontPoints(100, 27), 20);
    EXPECT_EQ(WelcomeFontPoints(100, 28), 18);
    EXPECT_EQ(WelcomeFontPoints(100, 31), 18);
    EXPECT_EQ(WelcomeFontPoints(100, 32), 16);
    EXPECT_EQ(WelcomeFontPoints(800, 40), 0);
    EXPECT_EQ(WelcomeFontPoints(700, 40), 16);
}

} // namespace
} // namespace zev
