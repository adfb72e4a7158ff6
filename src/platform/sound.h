#pragma once

#include <memory>
#include <string>

namespace zev::platform {

// A wave file played by the system's sound call, in the background, once or over and over; false when
// the call failed.
bool PlayWaveFile(const std::wstring& path, bool loop);
void StopWaveSound();

// One command string of the media control interface; false when it reported an error.
bool SendMediaCommand(const std::wstring& command);

// The path's short (8.3) form; the path itself when the file system gives none.
std::wstring ShortPath(const std::wstring& path);

// The system's data-execution-prevention policy: 0 always off or opt-in, 1 always on or opt-out, 2 the
// question failed.
int DataExecutionPreventionState();

// The system's media player object, without a window, playing one file until stopped.
class MediaPlayer {
public:
    // Null when the object or the file could not be played.
    static std::shared_ptr<MediaPlayer> Play(const std::wstring& path, bool loop);
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;
    ~MediaPlayer();
    void Stop();

private:
    MediaPlayer();
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace zev::platform
