#include "run/background_audio.h"

#include "core/text.h"
#include "platform/file_system.h"
#include "platform/sound.h"
#include "run/audio_plan.h"

namespace zev {

void StartBackgroundAudio(Setup& setup) {
    RunState& run = setup.run;
    run.AudioFile.clear();
    run.AudioByPlaySound = false;
    run.AudioByMediaPlayer = false;
    const std::wstring folder = WithoutTrailingBackslash(run.SourceFolder);
    const std::wstring mp3 = JoinPath(folder, L"audio.mp3");
    const std::wstring wav = JoinPath(folder, L"audio.wav");
    const SystemInfo& system = setup.system;
    const bool mp3Exists = platform::FileExists(mp3);
    // The policy matters only for an MP3 file on Windows 7.
    const int dep = mp3Exists && system.OsMajor == 6 && system.OsMinor == 1
                        ? platform::DataExecutionPreventionState()
                        : 0;
    const AudioWay way =
        ChooseAudioWay(platform::FileExists(wav), mp3Exists, system.OsMajor, system.OsMinor, dep);
    if (way == AudioWay::None)
        return;
    const bool loop = setup.settings.AUDIOLOOP;
    run.AudioFile = platform::ShortPath(way == AudioWay::SoundCall ? wav : mp3);
    switch (way) {
    case AudioWay::SoundCall:
        run.AudioByPlaySound = true;
        platform::PlayWaveFile(run.AudioFile, loop);
        break;
    case AudioWay::MediaPlayer:
        run.AudioByMediaPlayer = true;
        run.AudioPlayer = platform::MediaPlayer::Play(run.AudioFile, loop);
        break;
    case AudioWay::MediaCommands:
        platform::SendMediaCommand(MediaPlayCommand(run.AudioFile, loop));
        break;
    case AudioWay::None:
        break;
    }
}

void StopBackgroundAudio(Setup& setup) {
    RunState& run = setup.run;
    if (run.AudioFile.empty())
        return;
    if (run.AudioByPlaySound) {
        platform::StopWaveSound();
    } else if (run.AudioByMediaPlayer) {
        if (run.AudioPlayer)
            run.AudioPlayer->Stop();
    } else {
        platform::SendMediaCommand(L"close all");
    }
}

void StopAudioIfPlaying(Setup& setup) {
    if (setup.run.AudioState == 1)
        StopBackgroundAudio(setup);
}

} // namespace zev
