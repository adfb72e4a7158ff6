/*
 * Turns screen size, system version, language and the package's wizard style into the wizard's
 * layout: a layout mode, the look of the buttons, button places and sizes in twips, window and
 * picture sizes, and a folder text cut to fit its label. FitWelcomeBoxes takes a mode and may
 * return another, and the remaining functions branch on the mode they are given. The style from
 * WizardStyleFor decides whether a language's extra width widens and shifts the buttons. None of
 * the functions keep state between calls.
 */
#include "ui/wizard_layout.h"

#include <algorithm>
#include <vector>

namespace zev::ui {

int ResolveLayoutMode(int setting, int screenWidth, int screenHeight, int osMajor) {
    // Below 1024 pixels the base layout is forced whatever the setting. Otherwise, with setting 1
    // on a 1600×900 screen: for osMajor 10, neither 1600 > 1920 nor 900 > 1080 holds, so 2; for
    // osMajor 5, 1600 > 1400 gives 3.
    if (screenWidth < 1024)
        return 0;
    if (setting == 0 || (setting >= 2 && setting <= 4))
        return setting;
    // Automatic (the default, and any value the setting does not know).
    if (osMajor < 6)
        return screenWidth > 1400 ? 3 : 2;
    return screenWidth > 1920 || screenHeight > 1080 ? 3 : 2;
}

WelcomeFit FitWelcomeBoxes(int mode, int screenWidth, bool scopeBoxShown, bool allShortcutBoxesShown) {
    // Only the base layout with the scope box and all shortcut boxes shown needs a change; a
    // screen wider than 775 moves it to mode 2, otherwise it stays 0 and the Programs box is
    // hidden.
    if (mode != 0 || !scopeBoxShown || !allShortcutBoxesShown)
        return {mode, false};
    if (screenWidth > 775)
        return {2, false};
    return {0, true};
}

// Modes 3 and 4 get more width than mode 2, which counts as not big here. For example base 500
// gives 700 in mode 2 and 900 in mode 3, while 1200 gives 400 in every mode.
int LanguageButtonExtra(int languageBase, int mode) {
    int extra = 0;
    const bool big = mode == 3 || mode == 4;
    switch (languageBase) {
    case 200:
    case 300:
    case 600:
    case 700:
        extra = big ? 500 : 300;
        break;
    case 400:
        extra = big ? 400 : 200;
        break;
    case 500:
        extra = big ? 900 : 700;
        break;
    case 800:
    case 1000:
    case 1100:
        extra = big ? 600 : 400;
        break;
    case 900:
        extra = big ? 1200 : 1000;
        break;
    case 1200:
        extra = 400;
        break;
    default:
        extra = 0;
        break;
    }
    // A language base without an entry still gets 200 in any mode above 0, and nothing in mode 0.
    if (mode > 0 && extra == 0)
        extra = 200;
    return extra;
}

WizardStyle WizardStyleFor(std::wstring_view guiStyle, int look, bool oldWindows) {
    WizardStyle s;
    // Unknown style names, and WIZARD3 on old Windows, keep style 1.
    if (guiStyle == L"WIZARD2")
        s.style = 2;
    else if (guiStyle == L"WIZARD3" && !oldWindows)
        s.style = 3;
    // A look is kept only with style 3. For "WIZARD3" with look 6, the result has text buttons, no
    // button pictures, wizard2Image and the 16 small picture.
    s.look = s.style == 3 && (look == 4 || look == 5 || look == 6) ? look : 0;
    s.textButtons = s.style == 3;
    s.buttonPictures = !(s.look == 4 || s.look == 6);
    s.xpButtons = s.style == 2;
    s.wizard2Image = s.style == 2 || s.look == 5 || s.look == 6;
    s.smallPicture16 = s.wizard2Image;
    s.nextDisabledWhileLocked = s.style != 1;
    return s;
}

namespace {

// One left coordinate in twips, for the base and for the enlarged layout.
struct Places {
    int base;
    int enlarged;
};

int Pick(Places places, bool enlarged) {
    return enlarged ? places.enlarged : places.base;
}

} // namespace

ButtonPlace WizardButtonPlace(const WizardStyle& style, WizardPage page, WizardButton button, int mode,
                              int languageExtra, bool windows7) {
    const bool big = EnlargedLayout(mode);
    // With text buttons, each button grows by c, and each place moves left by c for every button
    // at or right of it, so right edges and gaps stay fixed. Base layout, c = 300: Next is 1515
    // wide at 6660 and still ends at 8175; Back at 5640 − 600 = 5040 ends at 6555, keeping the
    // 105-twip gap before Next.
    const int c = style.textButtons ? languageExtra : 0;
    ButtonPlace place;
    if (style.textButtons) {
        place.width = 1215 + c;
        place.height = 495;
        // In the enlarged layout the Windows 7 top is 15 twips higher, the same 15 twips by which
        // WizardClientSize makes the window shorter (6340 against 6355).
        place.top = big ? (windows7 ? 5710 : 5725) : 4775;
    } else {
        place.width = 1092;
        place.height = 555;
        place.top = big ? (windows7 ? 5685 : 5700) : 4740;
    }
    const Places nextPlace = style.textButtons ? Places{6960, 8400} : Places{7080, 8480};
    auto at = [&](int left) {
        place.shown = true;
        place.left = left;
    };
    // Top, width and height are filled for every pair, but a button not listed for the page, such
    // as Back on Welcome, keeps shown false and left 0.
    switch (page) {
    case WizardPage::Welcome:
        if (button == WizardButton::Cancel)
            at(style.textButtons ? Pick({5640, 7000}, big) - 2 * c : Pick({5880, 7180}, big));
        else if (button == WizardButton::Next)
            at(Pick(nextPlace, big) - c);
        break;
    case WizardPage::Information:
        if (button == WizardButton::Cancel)
            // The base layout's text-button Cancel stands left of Back, which takes its welcome place.
            at(style.textButtons ? Pick({4320, 5600}, big) - 3 * c : Pick({4680, 5880}, big));
        else if (button == WizardButton::Back)
            at(style.textButtons ? Pick({5640, 7000}, big) - 2 * c : Pick({5880, 7180}, big));
        else if (button == WizardButton::Next)
            at(Pick(nextPlace, big) - c);
        break;
    case WizardPage::Installing:
        if (button == WizardButton::Cancel)
            at(Pick(nextPlace, big) - c);
        break;
    case WizardPage::Finish:
        if (button == WizardButton::Ok)
            at(Pick(nextPlace, big) - c);
        break;
    }
    return place;
}

namespace {

// Splits on backslashes and keeps empty parts, so that joining them with backslashes gives the
// same string back: "C:\a\" gives "C:", "a" and "".
std::vector<std::wstring> Components(const std::wstring& folder) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = folder.find(L'\\', start);
        parts.push_back(folder.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

std::wstring AbbreviatedFolder(const std::wstring& folder, int mode, int languageBase) {
    if (languageBase > 700)
        return folder;
    // Mode 2 allows 56 characters, modes 3 and 4 allow 48, any other mode 52.
    const std::size_t limit = mode == 2 ? 56 : (mode == 3 || mode == 4) ? 48 : 52;
    if (folder.size() <= limit)
        return folder;
    std::size_t excess = folder.size() - limit;
    std::vector<std::wstring> parts = Components(folder);
    std::vector<bool> shortened(parts.size(), false);
    // The first long component gives the most, the next ones less; each keeps its beginning and "...".
    const struct {
        std::size_t longerThan;
        std::size_t loses;
    } rounds[] = {{30, 26}, {20, 16}, {10, 6}};
    // Each round shortens at most one component: the first one not yet shortened that is longer
    // than its threshold. It drops cut + 3 characters and adds three dots, so the text loses
    // exactly cut. A 70-character folder in mode 0 has excess 18; with a component over 30, it
    // loses min(18, 26) = 18 and the text is 52 long. Components of 10 or fewer never shrink, so
    // the result can stay over the limit.
    for (const auto& round : rounds) {
        if (excess == 0)
            break;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (shortened[i] || parts[i].size() <= round.longerThan)
                continue;
            const std::size_t cut = std::min(excess, round.loses);
            parts[i] = parts[i].substr(0, parts[i].size() - cut - 3) + L"...";
            shortened[i] = true;
            excess -= cut;
            break;
        }
    }
    std::wstring text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i ? L"\\" : L"") + parts[i];
    return text;
}

TwipsSize WizardClientSize(int mode, bool windows7) {
    // The buttons' row below the pictures, with a margin under the buttons.
    if (!EnlargedLayout(mode))
        return {8250, 5395};
    return {9840, windows7 ? 6340 : 6355};
}

TwipsSize WizardLeftPictureSize(int mode) {
    return EnlargedLayout(mode) ? TwipsSize{2999, 5592} : TwipsSize{2415, 4680};
}

} // namespace zev::ui
