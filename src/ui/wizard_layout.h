#pragma once

#include <string>
#include <string_view>

namespace zev::ui {

// The wizard's layout modes: 0 the base layout, 2 enlarged, 3 enlarged with 12-point texts, 4 as 3
// with the agreement buttons not bold. 1 (the default setting) chooses 0, 2 or 3 by the screen.
int ResolveLayoutMode(int setting, int screenWidth, int screenHeight, int osMajor);
inline bool EnlargedLayout(int mode) {
    return mode >= 2;
}

// The base layout has no room for the all-users / only-me box with all three shortcut boxes: the
// enlarged layout is taken when the screen allows, else the Programs-folder box goes.
struct WelcomeFit {
    int mode = 0;
    bool hidePrograms = false;
};
WelcomeFit FitWelcomeBoxes(int mode, int screenWidth, bool scopeBoxShown, bool allShortcutBoxesShown);

// Extra width in twips the text buttons need for the words of a language (`UILangChange`).
int LanguageButtonExtra(int languageBase, int mode);

// What a wizard style looks like. "WIZARD" is read as WIZARD1, WIZARD4 to WIZARD6 as WIZARD3 with a
// look of their own.
struct WizardStyle {
    int style = 1;                        // 1, 2 or 3
    int look = 0;                         // 0, or 4, 5, 6 for the WIZARD3 variants
    bool textButtons = false;             // WIZARD3 family: captions from the text table, hot-tracked
    bool buttonPictures = true;           // pictures on the buttons (all but WIZARD4 and WIZARD6)
    bool xpButtons = false;               // WIZARD2: the picture buttons in the XP button look
    bool wizard2Image = false;            // left picture WIZARD2IMAGE (else MODERN05)
    bool smallPicture16 = false;          // small picture MODERNSMALL16 (else MODERNSMALL25)
    bool nextDisabledWhileLocked = false; // Next shown disabled until "I agree" (else it only does nothing)
};
// `oldWindows`: Windows 95 and the other systems without the text buttons' drawing.
WizardStyle WizardStyleFor(std::wstring_view guiStyle, int look, bool oldWindows);

enum class WizardPage { Welcome, Information, Installing, Finish };
enum class WizardButton { Cancel, Back, Next, Ok };

// Place and size of one of the wizard's buttons in twips; `shown` false when the page has no such
// button.
struct ButtonPlace {
    bool shown = false;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
// `windows7`: Windows 6.1 and later, whose enlarged window is 15 twips shorter.
ButtonPlace WizardButtonPlace(const WizardStyle& style, WizardPage page, WizardButton button, int mode,
                              int languageExtra, bool windows7);

// The folder as the label shows it: longer than the layout's limit, up to three of its components lose
// characters and end with "...". Languages above 700 keep the folder whole.
std::wstring AbbreviatedFolder(const std::wstring& folder, int mode, int languageBase);

// The window's client size in twips.
struct TwipsSize {
    int width = 0;
    int height = 0;
};
TwipsSize WizardClientSize(int mode, bool windows7);
// The left picture's size in twips; the white panel beside it is as high.
TwipsSize WizardLeftPictureSize(int mode);

} // namespace zev::ui
