/*
 * Tells the person running setup about a notice, refusal or warning, or records it when no window
 * may be shown. MayShowWindows decides between the two; both Refuse functions then set the exit
 * code and call EndSetup, while Warn falls back to the log or, before the log file is open, to
 * HeldLogWarnings.
 */
#include "startup/notices.h"

#include <windows.h>

#include "log/install_log.h"
#include "startup/command_line.h"
#include "startup/end_setup.h"
#include "startup/texts.h"

namespace zev {

bool MayShowWindows(const Setup& setup) {
    return setup.run.SilentMode != 2 && !IsUnattended(setup.run.CommandLine);
}

ui::NoticeResult ShowNotice(Setup& setup, bool showKeepLogBox) {
    RunState& run = setup.run;
    // Silent or unattended runs get a default result, with every box counted as unticked.
    if (!MayShowWindows(setup))
        return {};
    ui::NoticeRequest request;
    // An empty caption uses text 22; a custom caption is cleared so it applies to this notice
    // only.
    request.caption = run.TheCaptionFrmCapt.empty() ? Text(run, 22) : run.TheCaptionFrmCapt;
    run.TheCaptionFrmCapt.clear();
    request.message = run.TheCaptionLine;
    request.okText = Text(run, 23);
    request.keepLogText = Text(run, 24);
    request.noRestartText = Text(run, 41);
    request.showKeepLogBox = showKeepLogBox;
    request.showNoRestartBox = run.PatchReboot;
    request.languageBase = run.LanguageBase == 0 ? 100 : run.LanguageBase;
    request.osMajor = setup.system.OsMajor;
    return ui::Notice1(GetActiveWindow(), request);
}

void Refuse(Setup& setup, int code, const std::wstring& text, const std::wstring& silentReason) {
    setup.run.TheCaptionLine = text;
    if (MayShowWindows(setup))
        ShowNotice(setup);
    else
        WriteReturnError(setup, silentReason.empty() ? text : silentReason);
    setup.run.SetupExitCode = code;
    EndSetup(setup);
}

void RefuseWithMessageBox(Setup& setup, int code, const std::wstring& text, const std::wstring& title) {
    if (MayShowWindows(setup))
        MessageBoxW(GetActiveWindow(), text.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
    else
        WriteReturnError(setup, text);
    setup.run.SetupExitCode = code;
    EndSetup(setup);
}

void Warn(Setup& setup, const std::wstring& text) {
    if (MayShowWindows(setup)) {
        setup.run.TheCaptionLine = text;
        ShowNotice(setup);
        return;
    }
    if (setup.log.file)
        WriteLogLine(setup, text);
    else
        setup.run.HeldLogWarnings.push_back(text);
}

void ShowMessageBox(Setup& setup, const std::wstring& text, const std::wstring& title) {
    if (MayShowWindows(setup))
        MessageBoxW(GetActiveWindow(), text.c_str(), title.c_str(), MB_OK);
}

} // namespace zev
