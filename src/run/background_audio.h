#pragma once

#include "run/setup.h"

namespace zev {

// The package's "audio.wav" or "audio.mp3" beside the setup program, played in the background while the
// windows show. Every failure is silent: setup goes on without sound.
void StartBackgroundAudio(Setup& setup);
void StopBackgroundAudio(Setup& setup);
// Stops only what was started (the form the run's end uses).
void StopAudioIfPlaying(Setup& setup);

} // namespace zev
