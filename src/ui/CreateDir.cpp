/*
 * Asks whether to create the chosen folder: fills a QuestionRequest from the run's texts and shows
 * it centred on the owner.
 */
#include "ui/CreateDir.h"

#include "run/texts.h"
#include "ui/question_dialog.h"

namespace zev::ui {

bool CreateDir(Setup& setup, HWND owner) {
    const RunState& run = setup.run;
    QuestionRequest request;
    request.caption = Text(run, 16);
    request.message = Text(run, 17);
    request.yesText = Text(run, 18);
    request.noText = Text(run, 19);
    request.centreOnOwner = true;
    // An unset language base (0) is read as 100.
    request.languageBase = run.LanguageBase == 0 ? 100 : run.LanguageBase;
    request.osMajor = setup.system.OsMajor;
    return AskQuestion(owner, request);
}

} // namespace zev::ui
