/*
 * Decides whether this run may show windows and routes notices, refusals and warnings either to
 * the user interface or, in a silent or unattended run, to the return-error file or the log; each
 * refusal sets SetupExitCode before EndSetup ends the run.
 */
#include "run/notices.h"

#include "run/command_line.h"
#include "run/end_setup.h"
#include "run/install_log_file.h"
#include "run/texts.h"

namespace zev {

bool MayShowWindows(const Setup& setup) {
    return setup.run.SilentMode != 2 && !IsUnattended(setup.run.CommandLine);
}

NoticeResult ShowNotice(Setup& setup, bool showKeepLogBox) {
    RunState& run = setup.run;
    // A run without a user interface gets an empty result, just as a silent one does.
    if (!MayShowWindows(setup) || !setup.userInterface)
        return {};
    NoticeRequest request;
    request.caption = run.TheCaptionFrmCapt.empty() ? Text(run, 22) : run.TheCaptionFrmCapt;
    // The custom caption serves one notice only and is cleared, so the next notice falls back to
    // text 22.
    run.TheCaptionFrmCapt.clear();
    request.message = run.TheCaptionLine;
    request.okText = Text(run, 23);
    request.keepLogText = Text(run, 24);
    request.noRestartText = Text(run, 41);
    request.showKeepLogBox = showKeepLogBox;
    request.showNoRestartBox = run.PatchReboot;
    // A base of 0, meaning no language chosen yet, shows the English texts.
    request.languageBase = run.LanguageBase == 0 ? 100 : run.LanguageBase;
    request.osMajor = setup.system.OsMajor;
    return setup.userInterface->Notice(request);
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
    if (MayShowWindows(setup) && setup.userInterface)
        setup.userInterface->Message(text, title, MessageIcon::Exclamation);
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
    // Warnings that come before the log opens are held in HeldLogWarnings.
    if (setup.log.file)
        WriteLogLine(setup, text);
    else
        setup.run.HeldLogWarnings.push_back(text);
}

void ShowMessageBox(Setup& setup, const std::wstring& text, const std::wstring& title) {
    if (MayShowWindows(setup) && setup.userInterface)
        setup.userInterface->Message(text, title, MessageIcon::None);
}

} // namespace zev
