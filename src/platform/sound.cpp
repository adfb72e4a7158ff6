/*
 * Plays sound by two routes: winmm's PlaySound and MCI string calls, looked up at run time through
 * SystemFunction, and the Windows Media Player COM object held by MediaPlayer. It also answers two
 * small system questions: a path's short form and the DEP policy. A MediaPlayer keeps its COM
 * setup, player and controls together in one State, so the player lives as long as the object and
 * is stopped when the object is destroyed.
 */
#include "platform/sound.h"

#include <windows.h>

#include <initguid.h>
#include <mmsystem.h>
#include <wmp.h>

#include "platform/com_values.h"
#include "platform/handles.h"
#include "platform/system_library.h"

namespace zev::platform {

namespace {

using PlaySoundFn = BOOL(WINAPI*)(LPCWSTR, HMODULE, DWORD);
using SendStringFn = MCIERROR(WINAPI*)(LPCWSTR, LPWSTR, UINT, HWND);

PlaySoundFn PlaySoundCall() {
    return SystemFunction<PlaySoundFn>(L"winmm.dll", "PlaySoundW");
}

} // namespace

bool PlayWaveFile(const std::wstring& path, bool loop) {
    // SND_NODEFAULT keeps the system from playing its default sound when the file is missing;
    // SND_NOSTOP makes the call fail rather than cut off a sound that is already playing.
    DWORD flags = SND_ASYNC | SND_FILENAME | SND_NODEFAULT | SND_NOSTOP;
    if (loop)
        flags |= SND_LOOP;
    const PlaySoundFn play = PlaySoundCall();
    return play && play(path.c_str(), nullptr, flags) != FALSE;
}

void StopWaveSound() {
    if (const PlaySoundFn play = PlaySoundCall())
        play(nullptr, nullptr, 0);
}

bool SendMediaCommand(const std::wstring& command) {
    const auto send = SystemFunction<SendStringFn>(L"winmm.dll", "mciSendStringW");
    return send && send(command.c_str(), nullptr, 0, nullptr) == 0;
}

std::wstring ShortPath(const std::wstring& path) {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    // A length of MAX_PATH or more is the size the call needs, meaning the short form did not fit,
    // so the given path is kept.
    if (length == 0 || length >= MAX_PATH)
        return path;
    return std::wstring(buffer, wcsnlen(buffer, MAX_PATH));
}

int DataExecutionPreventionState() {
    using PolicyFn = DEP_SYSTEM_POLICY_TYPE(WINAPI*)();
    // Looked up at run time, so a kernel32 without GetSystemDEPPolicy gives 2 instead of stopping
    // the program from loading.
    const auto policy = reinterpret_cast<PolicyFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetSystemDEPPolicy")));
    if (!policy)
        return 2;
    switch (policy()) {
    case DEPPolicyAlwaysOff:
    case DEPPolicyOptIn:
        return 0;
    case DEPPolicyAlwaysOn:
    case DEPPolicyOptOut:
        return 1;
    default:
        return 2;
    }
}

// Members are destroyed in reverse order, so com, declared first, is released after the controls
// and the player have released their interfaces.
struct MediaPlayer::State {
    ComInitialization com;
    ComPtr<IWMPPlayer> player;
    ComPtr<IWMPControls> controls;
};

MediaPlayer::MediaPlayer() : state_(std::make_unique<State>()) {}

MediaPlayer::~MediaPlayer() {
    Stop();
}

std::shared_ptr<MediaPlayer> MediaPlayer::Play(const std::wstring& path, bool loop) {
    // make_shared cannot reach the private constructor, so the object is built with new.
    std::shared_ptr<MediaPlayer> media(new MediaPlayer());
    State& s = *media->state_;
    if (FAILED(CoCreateInstance(CLSID_WindowsMediaPlayer, nullptr, CLSCTX_INPROC_SERVER, IID_IWMPPlayer,
                                s.player.put_void())))
        return nullptr;
    // The invisible mode plays without showing any player window.
    s.player->put_uiMode(Bstr(L"invisible").get());
    if (loop) {
        ComPtr<IWMPSettings> settings;
        if (SUCCEEDED(s.player->get_settings(settings.put())) && settings)
            settings->setMode(Bstr(L"Loop").get(), VARIANT_TRUE);
    }
    // On any failure the half-built player is dropped; its destructor calls Stop, which does
    // nothing while controls is still null.
    if (FAILED(s.player->put_URL(Bstr(path).get())) || FAILED(s.player->get_controls(s.controls.put())) ||
        !s.controls || FAILED(s.controls->play()))
        return nullptr;
    return media;
}

void MediaPlayer::Stop() {
    if (state_->controls)
        state_->controls->stop();
}

} // namespace zev::platform
