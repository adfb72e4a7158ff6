#pragma once

#include <functional>
#include <string>

#include "ui/wizard_layout.h"

namespace zev::ui {

// What the wizard's captions are made of.
struct WizardCaptionInput {
    std::wstring name;
    std::wstring version; // with its leading blank; empty when the definition gave none
    int languageBase = 100;
    WizardStyle style;
    int mode = 0;
    std::function<std::wstring(int)> text; // text N of the language
    // An earlier installation is being upgraded, and how the folder may be chosen then.
    bool upgrading = false;
    int upgradeFolderMode = 1;
    std::wstring upgradeFoundName;
};

struct WizardCaptions {
    std::wstring window;
    std::wstring title;
    bool smallTitle = false; // 12 points for a long name
    std::wstring instructions;
    std::wstring moreInstructions;
    bool hideChange = false;      // the upgrade keeps the folder
    bool showFoundFolder = false; // the label shows the earlier installation's folder
    std::wstring change;
    std::wstring programs;
    std::wstring startMenu;
    std::wstring desktop;
    std::wstring currentUser;
    std::wstring allUsers;
    std::wstring agree;
    std::wstring disagree;
    std::wstring informationTitle;
    std::wstring installingTitle;
    std::wstring finishTitle;
    std::wstring openProgram;
    std::wstring readme;
    std::wstring restart;
    std::wstring reboot;
    std::wstring cancel;
    std::wstring back;
    std::wstring next;
    std::wstring ok;
};

WizardCaptions MakeWizardCaptions(const WizardCaptionInput& input);

// NAME + version + " " + text 31; in Russian the name stands inside the sentence, where its "..." is.
std::wstring SuccessSentence(const std::wstring& nameAndVersion, const std::wstring& text31,
                             int languageBase);

} // namespace zev::ui
