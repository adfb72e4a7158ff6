#include "run/audio_plan.h"

namespace zev {

AudioWay ChooseAudioWay(bool wavExists, bool mp3Exists, int osMajor, int osMinor, int depState) {
    if (wavExists)
        return AudioWay::SoundCall;
    if (!mp3Exists)
        return AudioWay::None;
    return osMajor == 6 && osMinor == 1 && depState == 1 ? AudioWay::MediaPlayer : AudioWay::MediaCommands;
}

std::wstring MediaPlayCommand(const std::wstring& file, bool loop) {
    return L"play \"" + file + L"\"" + (loop ? L" REPEAT" : L"");
}

} // namespace zev
