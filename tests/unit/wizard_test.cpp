/*
 * Checks the pure rules behind the install wizard's display. These cover how the two progress bars
 * step, how percents are rounded and clamped, and which layout mode a setting and screen give.
 * They also cover how the welcome page fits its boxes, the extra button width per language and
 * mode, the style a GUI name and look yield and where each button sits on each page. Finally they
 * check how long folder paths are shortened, which captions are built for a style, language and
 * upgrade, and how long the installing window must stay shown.
 */
#include <gtest/gtest.h>

#include <map>

#include "ui/display_time.h"
#include "ui/progress_steps.h"
#include "ui/wizard_captions.h"
#include "ui/wizard_layout.h"

namespace zev::ui {
namespace {

// Both bars are stepped together 21 times. Each moves by 5, both reach 100 on the 20th step, and
// they differ only after that.
TEST(ProgressDisplay, ThemedBarStopsAtTheTopAndSelfDrawnBarTurns) {
    int themed = 0;
    SelfDrawnBar drawn;
    for (int step = 1; step <= 21; ++step) {
        themed = ThemedBarStep(themed);
        SelfDrawnBarStep(drawn);
        if (step == 20) {
            EXPECT_EQ(themed, 100);
            EXPECT_EQ(drawn.value, 100);
        }
    }
    // The 21st step: the system's bar stays full, the self-drawn one runs back.
    EXPECT_EQ(themed, 100);
    EXPECT_EQ(drawn.value, 95);
    EXPECT_EQ(PercentText(ProgressPercent(drawn.value)), L"95%");
    // Down to the bottom, then up again.
    for (int step = 0; step < 19; ++step)
        SelfDrawnBarStep(drawn);
    // Nineteen more steps take 95 down to 0, and the next step turns back up to 5, so the
    // self-drawn bar bounces between its ends.
    EXPECT_EQ(drawn.value, 0);
    SelfDrawnBarStep(drawn);
    EXPECT_EQ(drawn.value, 5);
}

// A single value is clamped into 0 to 100. With a range, the position within the span is rounded
// to the nearest percent: 1 of 3 gives 33 and 2 of 3 gives 67. A zero-width range gives 0.
TEST(ProgressDisplay, PercentIsRoundedAndLimited) {
    EXPECT_EQ(ProgressPercent(0), 0);
    EXPECT_EQ(ProgressPercent(55), 55);
    EXPECT_EQ(ProgressPercent(105), 100);
    EXPECT_EQ(ProgressPercent(-5), 0);
    EXPECT_EQ(ProgressPercent(1, 0, 3), 33);
    EXPECT_EQ(ProgressPercent(2, 0, 3), 67);
    EXPECT_EQ(ProgressPercent(5, 5, 5), 0);
}

// Each case gives a setting, screen width and height, and OS major version, with the expected
// mode. Under setting 1 larger screens move the mode from 0 to 2 to 3, and on OS major 5 a width
// of 1401 already gives 3. Setting 4 gives 4 at 1024x768 but 0 at 1000x800, and setting 0 stays 0
// even on a large screen.
TEST(WizardLayout, ModeFollowsTheScreen) {
    const struct {
        int setting, width, height, osMajor, mode;
    } cases[] = {
        {1, 800, 600, 6, 0},   {4, 1000, 800, 6, 0},  {1, 1024, 768, 6, 2},  {1, 1920, 1080, 6, 2},
        {1, 1920, 1200, 6, 3}, {1, 2560, 1080, 6, 3}, {1, 1400, 1050, 5, 2}, {1, 1401, 900, 5, 3},
        {0, 1280, 1024, 6, 0}, {3, 1024, 768, 6, 3},  {4, 1024, 768, 6, 4},  {7, 1024, 768, 6, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveLayoutMode(c.setting, c.width, c.height, c.osMajor), c.mode)
            << c.setting << " " << c.width << "x" << c.height << " os " << c.osMajor;
}

// With both flags set, the value 1000 raises mode 0 to 2 and keeps the programs box, while 775
// keeps mode 0 and hides the box. With either flag false the box is kept at 640, and mode 2 stays
// 2 at 640.
TEST(WizardLayout, CrowdedWelcomePageGrowsOrDropsTheProgramsBox) {
    EXPECT_EQ(FitWelcomeBoxes(0, 1000, true, true).mode, 2);
    EXPECT_FALSE(FitWelcomeBoxes(0, 1000, true, true).hidePrograms);
    EXPECT_EQ(FitWelcomeBoxes(0, 775, true, true).mode, 0);
    EXPECT_TRUE(FitWelcomeBoxes(0, 775, true, true).hidePrograms);
    EXPECT_FALSE(FitWelcomeBoxes(0, 640, false, true).hidePrograms);
    EXPECT_FALSE(FitWelcomeBoxes(0, 640, true, false).hidePrograms);
    EXPECT_EQ(FitWelcomeBoxes(2, 640, true, true).mode, 2);
}

// Modes 3 and 4 must agree for every language. The table shows them adding 200 to the base extra
// for every language except 1200, which stays at 400.
TEST(WizardLayout, ButtonWidthForTheLanguage) {
    const std::map<int, std::pair<int, int>> expected = {
        // language: base layout, mode 3 (where no extra becomes 200)
        {100, {0, 200}},     {200, {300, 500}},  {300, {300, 500}},  {400, {200, 400}},
        {500, {700, 900}},   {600, {300, 500}},  {700, {300, 500}},  {800, {400, 600}},
        {900, {1000, 1200}}, {1000, {400, 600}}, {1100, {400, 600}}, {1200, {400, 400}},
    };
    for (const auto& [language, widths] : expected) {
        EXPECT_EQ(LanguageButtonExtra(language, 0), widths.first) << language;
        EXPECT_EQ(LanguageButtonExtra(language, 3), widths.second) << language;
        EXPECT_EQ(LanguageButtonExtra(language, 4), widths.second) << language;
    }
    // Above the base layout nothing stays without extra room.
    EXPECT_EQ(LanguageButtonExtra(100, 2), 200);
    EXPECT_EQ(LanguageButtonExtra(100, 3), 200);
    EXPECT_EQ(LanguageButtonExtra(400, 2), 200);
}

// WIZARD1 gives picture buttons and WIZARD3 gives text buttons. Looks 4 and 6 drop the button
// pictures, and looks 5 and 6 add the WIZARD2 image, which comes with smallPicture16 in every
// case. Next stays disabled while locked for every style except 1.
TEST(WizardLayout, StylesAndTheirLooks) {
    const struct {
        const wchar_t* gui;
        int look;
        bool old;
        int style, effectiveLook;
        bool text, pictures, wizard2, nextDisabled;
    } cases[] = {
        {L"WIZARD1", 0, false, 1, 0, false, true, false, false},
        {L"WIZARD2", 0, false, 2, 0, false, true, true, true},
        {L"WIZARD3", 0, false, 3, 0, true, true, false, true},
        {L"WIZARD3", 4, false, 3, 4, true, false, false, true},
        {L"WIZARD3", 5, false, 3, 5, true, true, true, true},
        {L"WIZARD3", 6, false, 3, 6, true, false, true, true},
        // Windows 95: the text buttons fall back to WIZARD1.
        {L"WIZARD3", 4, true, 1, 0, false, true, false, false},
    };
    for (const auto& c : cases) {
        const WizardStyle s = WizardStyleFor(c.gui, c.look, c.old);
        SCOPED_TRACE(testing::Message() << c.style << "/" << c.look);
        EXPECT_EQ(s.style, c.style);
        EXPECT_EQ(s.look, c.effectiveLook);
        EXPECT_EQ(s.textButtons, c.text);
        EXPECT_EQ(s.buttonPictures, c.pictures);
        EXPECT_EQ(s.wizard2Image, c.wizard2);
        EXPECT_EQ(s.smallPicture16, c.wizard2);
        EXPECT_EQ(s.nextDisabledWhileLocked, c.nextDisabled);
    }
}

// Left is checked only for shown buttons, while top and width are checked even for hidden ones.
// Picture buttons stay 1092 wide in every mode. Text buttons start at 1215 and widen by the extra,
// so 300 gives 1515 and 500 gives 1715. Welcome hides Back and Finish hides Cancel.
TEST(WizardLayout, ButtonPlacesPerPage) {
    const WizardStyle pictures = WizardStyleFor(L"WIZARD1", 0, false);
    const WizardStyle text = WizardStyleFor(L"WIZARD3", 0, false);
    const struct {
        const WizardStyle* style;
        WizardPage page;
        WizardButton button;
        int mode, extra;
        bool windows7, shown;
        int left, top, width;
    } cases[] = {
        {&pictures, WizardPage::Welcome, WizardButton::Cancel, 0, 0, true, true, 5880, 4740, 1092},
        {&pictures, WizardPage::Welcome, WizardButton::Next, 2, 0, false, true, 8480, 5700, 1092},
        {&pictures, WizardPage::Welcome, WizardButton::Back, 0, 0, true, false, 0, 4740, 1092},
        {&pictures, WizardPage::Information, WizardButton::Cancel, 2, 0, true, true, 5880, 5685, 1092},
        {&pictures, WizardPage::Information, WizardButton::Back, 0, 0, true, true, 5880, 4740, 1092},
        {&pictures, WizardPage::Installing, WizardButton::Cancel, 0, 0, true, true, 7080, 4740, 1092},
        {&pictures, WizardPage::Finish, WizardButton::Ok, 0, 0, true, true, 7080, 4740, 1092},
        {&pictures, WizardPage::Finish, WizardButton::Cancel, 0, 0, true, false, 0, 4740, 1092},
        {&text, WizardPage::Welcome, WizardButton::Cancel, 0, 300, true, true, 5040, 4775, 1515},
        {&text, WizardPage::Welcome, WizardButton::Next, 3, 500, true, true, 7900, 5710, 1715},
        {&text, WizardPage::Information, WizardButton::Back, 2, 200, false, true, 6600, 5725, 1415},
        {&text, WizardPage::Information, WizardButton::Cancel, 2, 200, false, true, 5000, 5725, 1415},
        {&text, WizardPage::Information, WizardButton::Cancel, 0, 0, false, true, 4320, 4775, 1215},
        {&text, WizardPage::Installing, WizardButton::Cancel, 0, 400, false, true, 6560, 4775, 1615},
        {&text, WizardPage::Finish, WizardButton::Ok, 2, 200, false, true, 8200, 5725, 1415},
    };
    for (const auto& c : cases) {
        const ButtonPlace place = WizardButtonPlace(*c.style, c.page, c.button, c.mode, c.extra, c.windows7);
        SCOPED_TRACE(testing::Message() << "page " << static_cast<int>(c.page) << " button "
                                        << static_cast<int>(c.button) << " mode " << c.mode);
        EXPECT_EQ(place.shown, c.shown);
        if (c.shown) {
            EXPECT_EQ(place.left, c.left);
        }
        EXPECT_EQ(place.top, c.top);
        EXPECT_EQ(place.width, c.width);
    }
}

TEST(WizardLayout, LongFoldersAreAbbreviatedInTheirComponents) {
    // 52 characters fit the base layout.
    const std::wstring fits = L"C:\\Program Files\\A Publisher\\Application 12345678901";
    ASSERT_EQ(fits.size(), 52u);
    EXPECT_EQ(AbbreviatedFolder(fits, 0, 100), fits);
    // One over: the first component longer than 30 loses one character and ends with "...".
    const std::wstring longName = L"C:\\Program Files\\An Application With A Long Names";
    const std::wstring over = longName + L"\\Sub";
    ASSERT_EQ(over.size(), 53u);
    // The 32-character component keeps its first 28 characters before the dots, so it becomes 31
    // characters long and the path becomes 52.
    EXPECT_EQ(AbbreviatedFolder(over, 0, 100), L"C:\\Program Files\\An Application With A Long N...\\Sub");
    EXPECT_EQ(AbbreviatedFolder(over, 0, 100).size(), 52u);
    // The enlarged layout allows 56, the 12-point one 48.
    EXPECT_EQ(AbbreviatedFolder(over, 2, 100), over);
    EXPECT_EQ(AbbreviatedFolder(over, 3, 100).size(), 48u);
    // Much too long: 26 from the first long component, 16 from the next longer than 20, 6 from one
    // longer than 10; what is still too long stays.
    const std::wstring deep = L"C:\\" + std::wstring(40, L'a') + L"\\" + std::wstring(25, L'b') + L"\\" +
                              std::wstring(12, L'c') + L"\\" + std::wstring(40, L'd');
    // The cuts add up to 26 + 16 + 6 = 48, leaving 75 characters. That is still over 52, yet the
    // last 40-character component is not shortened.
    const std::wstring shortened = AbbreviatedFolder(deep, 0, 100);
    EXPECT_EQ(shortened, L"C:\\" + std::wstring(11, L'a') + L"...\\" + std::wstring(6, L'b') + L"...\\" +
                             std::wstring(3, L'c') + L"...\\" + std::wstring(40, L'd'));
    EXPECT_EQ(shortened.size(), deep.size() - 48);
    // Japanese and the other languages above 700 keep the folder.
    EXPECT_EQ(AbbreviatedFolder(deep, 0, 800), deep);
    EXPECT_EQ(AbbreviatedFolder(deep, 0, 700), shortened);
}

// Returns "t" followed by the number, so each expected caption shows which numbered text
// MakeWizardCaptions asked for.
std::wstring FakeText(int n) {
    return L"t" + std::to_wstring(n);
}

TEST(WizardCaptions, EnglishOtherLanguagesAndTheUpgrade) {
    WizardCaptionInput in;
    in.name = L"Demo";
    in.version = L" 2.0";
    in.style = WizardStyleFor(L"WIZARD1", 0, false);
    // Text 21 returns its own sentence. In the installing title its leading period and one space
    // become a line break after text 20 and the name.
    in.text = [](int n) { return n == 21 ? std::wstring(L".  Please wait...") : FakeText(n); };
    WizardCaptions c = MakeWizardCaptions(in);
    // With base language 100, the window, title, instructions and open-program captions are fixed
    // English sentences built around the name and version. Others, such as moreInstructions and
    // ok, come from numbered texts.
    EXPECT_EQ(c.window, L"Demo 2.0 Install");
    EXPECT_EQ(c.title, L"Welcome to the install wizard for Demo 2.0");
    EXPECT_EQ(c.instructions, L"The wizard will install Demo 2.0 on your computer in the following folder:");
    EXPECT_EQ(c.moreInstructions, L"t43");
    EXPECT_EQ(c.installingTitle, L"t20 Demo\r\n Please wait...");
    EXPECT_EQ(c.finishTitle, L"Demo 2.0 t31");
    EXPECT_EQ(c.openProgram, L"Open the Demo program when you click OK");
    EXPECT_EQ(c.ok, L"t33");
    EXPECT_FALSE(c.smallTitle);

    in.style = WizardStyleFor(L"WIZARD3", 0, false);
    c = MakeWizardCaptions(in);
    // With WIZARD3 text buttons, moreInstructions becomes a fixed English sentence, OK gains two
    // leading spaces and Next uses text 61.
    EXPECT_EQ(c.moreInstructions, L"When you are ready to install, click the 'Next' button.");
    EXPECT_EQ(c.ok, L"  t33");
    EXPECT_EQ(c.next, L"t61");

    // WIZARD4: arrows in the words, no room for pictures.
    in.style = WizardStyleFor(L"WIZARD3", 4, false);
    c = MakeWizardCaptions(in);
    EXPECT_EQ(c.back, L"<- t62");
    EXPECT_EQ(c.next, L"t61 ->");
    EXPECT_EQ(c.ok, L"t33");
    // In mode 2 the arrows shrink to single angle brackets.
    in.mode = 2;
    c = MakeWizardCaptions(in);
    EXPECT_EQ(c.back, L"< t62");
    EXPECT_EQ(c.next, L"t61 >");

    // Base 1200 puts text 2 after the name and text 3 before it, and replaces the open-program
    // sentence with text 32.
    in.languageBase = 1200;
    in.name = std::wstring(28, L'x');
    c = MakeWizardCaptions(in);
    EXPECT_EQ(c.window, in.name + L" 2.0 t2");
    EXPECT_EQ(c.title, L"t3 " + in.name);
    EXPECT_EQ(c.openProgram, L"t32");
    EXPECT_FALSE(c.smallTitle); // languages above 700 keep their size
    // Base 200 puts text 3 after the 28-character name and sets smallTitle.
    in.languageBase = 200;
    c = MakeWizardCaptions(in);
    EXPECT_EQ(c.title, in.name + L" t3");
    EXPECT_TRUE(c.smallTitle);

    in.languageBase = 100;
    in.upgrading = true;
    in.upgradeFoundName = L"Demo 1.0";
    // Mode 1 keeps the Change button and modes 2 and 3 hide it. Only mode 3 shows the found folder
    // with an English sentence; otherwise texts 48 and 49 surround the found name.
    for (const int mode : {1, 2, 3}) {
        in.upgradeFolderMode = mode;
        c = MakeWizardCaptions(in);
        EXPECT_EQ(c.hideChange, mode != 1) << mode;
        EXPECT_EQ(c.showFoundFolder, mode == 3) << mode;
        EXPECT_EQ(c.instructions, mode == 3 ? L"This wizard found Demo 1.0 on your computer in the following "
                                              L"folder. It will be upgraded."
                                            : L"t48 Demo 1.0 t49")
            << mode;
    }
    // Still in mode 3, base 400 gets no English sentence. Instead it gets a period after the name
    // and text 50 in place of text 49.
    in.languageBase = 400;
    c = MakeWizardCaptions(in);
    EXPECT_EQ(c.instructions, L"t48 Demo 1.0. t50");
}

TEST(WizardCaptions, RussianSuccessSentenceHoldsTheName) {
    // With base 1200, the three dots in the sentence are replaced by the name. A sentence without
    // dots, or any other base, gets the name and a space in front of it.
    EXPECT_EQ(SuccessSentence(L"Demo 2.0", L"Программа ... успешно установлена", 1200),
              L"Программа Demo 2.0 успешно установлена");
    EXPECT_EQ(SuccessSentence(L"Demo 2.0", L"has been installed", 1200), L"Demo 2.0 has been installed");
    EXPECT_EQ(SuccessSentence(L"Demo 2.0", L"Программа ... успешно", 100), L"Demo 2.0 Программа ... успешно");
}

// The result is the number of seconds still to wait. With neither wizard nor animation it is 0.
// Otherwise it falls as the elapsed value grows, for example from 4 at 1000 to 3 at 2000, and with
// animation it reaches 0 at 3000.
TEST(InstallingWindow, StaysLongEnoughToBeSeen) {
    const struct {
        bool wizard, animation;
        unsigned long elapsed;
        int seconds;
    } cases[] = {
        {false, false, 100, 0}, {false, true, 100, 4},  {false, true, 1500, 3},
        {false, true, 3000, 0}, {true, false, 1499, 2}, {true, false, 2999, 1},
        {true, true, 1000, 4},  {true, true, 2000, 3},  {true, true, 3000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MinimumShowingSeconds(c.wizard, c.animation, c.elapsed), c.seconds)
            << c.wizard << c.animation << " " << c.elapsed;
}

} // namespace
} // namespace zev::ui
