#pragma once

#include <string>

namespace zev {

// How the background audio plays: a wave file by the system's sound call; an MP3 file through the
// media player object on Windows 7 with data-execution prevention on, else through the media control
// interface.
enum class AudioWay { None, SoundCall, MediaPlayer, MediaCommands };

AudioWay ChooseAudioWay(bool wavExists, bool mp3Exists, int osMajor, int osMinor, int depState);

// The media control interface's play command; the path in quotes, so that a folder with spaces plays
// also where the file system keeps no short names.
std::wstring MediaPlayCommand(const std::wstring& file, bool loop);

} // namespace zev
