/*
 * Builds every wizard caption from the product name, the version and the language's numbered
 * texts. English uses sentences written here, and other languages use their own texts. An upgrade
 * replaces the folder instructions and may hide Change, and the text-button style decorates OK,
 * Back and Next.
 */
#include "ui/wizard_captions.h"

namespace zev::ui {

namespace {

constexpr int kEnglishBase = 100;
constexpr int kRussianBase = 1200;

} // namespace

std::wstring SuccessSentence(const std::wstring& nameAndVersion, const std::wstring& text31,
                             int languageBase) {
    const std::size_t dots = text31.find(L"...");
    // For example, in "was ... installed" the dots start at index 4. The character before them and
    // the one after them are dropped, leaving "was" and "installed", which gives "was Name 1.0
    // installed".
    if (languageBase == kRussianBase && dots != std::wstring::npos) {
        const std::wstring before = dots > 0 ? text31.substr(0, dots - 1) : L"";
        const std::wstring after = text31.size() > dots + 4 ? text31.substr(dots + 4) : L"";
        return before + L" " + nameAndVersion + L" " + after;
    }
    return nameAndVersion + L" " + text31;
}

WizardCaptions MakeWizardCaptions(const WizardCaptionInput& in) {
    const auto& t = in.text;
    const bool english = in.languageBase == kEnglishBase;
    const std::wstring full = in.name + in.version;
    WizardCaptions c;
    c.window = english ? full + L" Install" : full + L" " + t(2);
    if (english)
        c.title = L"Welcome to the install wizard for " + full;
    else
        c.title = in.languageBase == kRussianBase ? t(3) + L" " + in.name : in.name + L" " + t(3);
    // The small title is used only for language bases below 701. The 30-character limit counts the
    // name together with its version.
    c.smallTitle = in.languageBase < 701 && full.size() > 30;
    c.instructions =
        english ? L"The wizard will install " + full + L" on your computer in the following folder:" : t(42);
    c.moreInstructions =
        english && in.style.textButtons ? L"When you are ready to install, click the 'Next' button." : t(43);
    if (in.upgrading) {
        switch (in.upgradeFolderMode) {
        case 1:
        case 2:
            // Modes 1 and 2 share the same sentence, but only mode 2 hides Change. Mode 3 also
            // shows the found folder, and any other mode keeps the normal instructions.
            c.instructions = t(48) + L" " + in.upgradeFoundName + L" " + t(49);
            c.hideChange = in.upgradeFolderMode == 2;
            break;
        case 3:
            c.instructions = english ? L"This wizard found " + in.upgradeFoundName +
                                           L" on your computer in the following folder. It will be upgraded."
                                     : t(48) + L" " + in.upgradeFoundName + L". " + t(50);
            c.hideChange = true;
            c.showFoundFolder = true;
            break;
        default:
            break;
        }
    }
    c.change = t(44);
    c.programs = t(12);
    c.startMenu = t(13);
    c.desktop = t(14);
    c.currentUser = t(81);
    c.allUsers = t(82);
    c.agree = t(45);
    c.disagree = t(46);
    c.informationTitle = full + L" " + t(25);
    const std::wstring text21 = t(21);
    // Text 21 loses its first two characters, and it is left out entirely when it has two
    // characters or fewer.
    c.installingTitle = t(20) + L" " + in.name + L"\r\n" + (text21.size() > 2 ? text21.substr(2) : L"");
    c.finishTitle = SuccessSentence(full, t(31), in.languageBase);
    c.openProgram = english ? L"Open the " + in.name + L" program when you click OK" : t(32);
    c.readme = t(63);
    c.restart = t(47);
    c.reboot = t(41);
    c.cancel = t(11);
    c.back = t(62);
    c.next = t(61);
    const bool plainText = in.style.textButtons && !in.style.buttonPictures;
    // The text buttons with pictures leave room for the picture before OK.
    c.ok = in.style.textButtons && in.style.buttonPictures ? L"  " + t(33) : t(33);
    if (plainText) {
        const bool big = EnlargedLayout(in.mode);
        // Plain text buttons get arrows: "< " and " >" when EnlargedLayout reports the mode as
        // enlarged, and "<- " and " ->" otherwise.
        c.back = (big ? L"< " : L"<- ") + c.back;
        c.next = c.next + (big ? L" >" : L" ->");
    }
    return c;
}

} // namespace zev::ui
