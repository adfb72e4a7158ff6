/*
 * Asks the user a yes/no question about closing open programs before a patch or an upgrade. It
 * builds the message from a first line, then texts 84 and 85 separated by blank lines, and returns
 * AskQuestion's answer.
 */
#include "ui/InstallQuestion.h"

#include "run/texts.h"
#include "ui/question_dialog.h"

namespace zev::ui {

bool InstallQuestion(Setup& setup, HWND owner) {
    const RunState& run = setup.run;
    // A base of 0 or 100 counts as English. The first line, the caption and the font base then
    // come from fixed text, AppTitle and 100.
    const bool english = run.LanguageBase == 0 || run.LanguageBase == 100;
    std::wstring first;
    if (!english)
        first = Text(run, 83);
    else if (run.PackageType == L"Patch")
        first = L"In order to patch this program, it is important that one or more of your open programs be "
                L"closed.";
    else
        first =
            L"In order to upgrade this program, it is important that one or more of your open programs be "
            L"closed.";
    QuestionRequest request;
    request.caption = english ? run.AppTitle : Text(run, 22);
    request.message = first + L"\r\n\r\n" + Text(run, 84) + L"\r\n\r\n" + Text(run, 85);
    request.yesText = Text(run, 18);
    request.noText = Text(run, 19);
    request.buttonPoints = 14.25;
    request.boldButtons = true;
    request.languageBase = english ? 100 : run.LanguageBase;
    request.osMajor = setup.system.OsMajor;
    return AskQuestion(owner, request);
}

} // namespace zev::ui
