#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/registry_view.h"
#include "run/old_version.h"

namespace zev {

namespace platform {
class MediaPlayer;
}

// Values of the run as a whole: how it was started, what it is doing and how it will end.
struct RunState {
    std::wstring CommandLine;
    std::wstring SourceFolder;
    std::wstring SetupProgramFolder;
    std::wstring InitCurrentDir;
    std::wstring AppTitle = L"Setup";
    std::wstring ZEVVersion;

    int SilentMode = 0; // 0 interactive, 1 passive, 2 silent
    std::wstring InstallType = L"Application";
    std::wstring PackageType;
    // The earlier installation a patch or upgrade works on.
    OldVersion Old;
    std::wstring GuiStyle;
    int LanguageBase = 0;

    bool AnimationOff = true;
    bool AnimationUnavailable = false;
    bool CdFlag = false;
    bool LongPathApi = false;
    // Background audio: 0 none, 1 started, 2 wanted once the install window loads; the file playing
    // (short form) and how.
    int AudioState = 0;
    std::wstring AudioFile;
    bool AudioByPlaySound = false;
    bool AudioByMediaPlayer = false;
    std::shared_ptr<platform::MediaPlayer> AudioPlayer;
    bool AFormLoaded = false;
    // The wizard is the window of this run: the install steps its progress display.
    bool WizardLoaded = false;

    // Text and caption of the next notice, and whether it offers to skip a restart.
    std::wstring TheCaptionLine;
    std::wstring TheCaptionFrmCapt;
    bool PatchReboot = false;

    // The view registry calls use now (the 32-bit view unless a 64-bit package selects the other).
    RegistryView CurrentRegistryView = RegistryView::View32;

    bool ShowLogAtEnd = false;
    int SetupExitCode = 0;

    // Warnings of an unattended run that came before the log was open; written after its header.
    std::vector<std::wstring> HeldLogWarnings;
};

} // namespace zev
