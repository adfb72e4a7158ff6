/*
 * Checks how background audio is played. ChooseAudioWay takes whether a wave file and an MP3 file
 * are present, the system's major and minor version and a dep value, and picks an AudioWay.
 * MediaPlayCommand builds the play command text for a path.
 */
#include <gtest/gtest.h>

#include "run/audio_plan.h"

namespace zev {
namespace {

TEST(BackgroundAudio, WayByFileAndSystem) {
    // Each of the last four MP3 rows changes one value of the 6.1, dep 1 row, and each gets
    // MediaCommands instead of MediaPlayer.
    const struct {
        bool wav, mp3;
        int major, minor, dep;
        AudioWay way;
    } cases[] = {
        {false, false, 6, 1, 1, AudioWay::None},
        {true, false, 6, 2, 0, AudioWay::SoundCall},
        // Both present: the wave file plays.
        {true, true, 6, 1, 1, AudioWay::SoundCall},
        // An MP3 file on Windows 7 with data-execution prevention on: the media player object.
        {false, true, 6, 1, 1, AudioWay::MediaPlayer},
        {false, true, 6, 1, 0, AudioWay::MediaCommands},
        {false, true, 6, 1, 2, AudioWay::MediaCommands},
        {false, true, 6, 2, 1, AudioWay::MediaCommands},
        {false, true, 5, 1, 1, AudioWay::MediaCommands},
    };
    // On failure the row is printed as the two file flags, the version and dep, so the failing
    // case can be found.
    for (const auto& c : cases)
        EXPECT_EQ(ChooseAudioWay(c.wav, c.mp3, c.major, c.minor, c.dep), c.way)
            << c.wav << c.mp3 << " " << c.major << "." << c.minor << " dep " << c.dep;
}

// The path is always put in double quotes, so blanks in it survive, and a true second argument
// appends REPEAT.
TEST(BackgroundAudio, PlayCommandQuotesThePath) {
    EXPECT_EQ(MediaPlayCommand(L"C:\\My Package\\audio.mp3", false), L"play \"C:\\My Package\\audio.mp3\"");
    EXPECT_EQ(MediaPlayCommand(L"C:\\PKG\\AUDIO.MP3", true), L"play \"C:\\PKG\\AUDIO.MP3\" REPEAT");
}

} // namespace
} // namespace zev
