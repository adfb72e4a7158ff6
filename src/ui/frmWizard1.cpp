/*
 * Implements the wizard-style main window: a picture on the left, a white panel of page controls
 * and a row of owner-drawn buttons. It moves among the Welcome, Information, Installing and Finish
 * pages by showing and hiding one fixed set of controls. Create must run its steps in order:
 * ResolveLayout first, because fonts, pictures, captions and placement all read mode_ and style_;
 * then the progress display and the two callbacks that let the install step the bar and stop the
 * installing display. Next on Welcome copies the shortcut boxes and the folder into
 * setup_.choices, then opens the agreement page or starts the install. Back resets to Welcome.
 * RealCaption holds the folder shown in the path label.
 */
#include "ui/frmWizard1.h"

#include <algorithm>
#include <memory>

#include "core/text.h"
#include "platform/file_system.h"
#include "run/end_setup.h"
#include "run/exit_codes.h"
#include "run/language.h"
#include "run/notices.h"
#include "run/texts.h"
#include "ui/alt_keys.h"
#include "ui/classic_options.h"
#include "ui/disclaimer_text.h"
#include "ui/frmFolderBrowse.h"
#include "ui/success_end.h"
#include "ui/window_support.h"
#include "ui/wizard_pictures.h"
#include "ui/wizard_window.h"

namespace zev::ui {

namespace {

constexpr wchar_t kClassName[] = L"ZEVWizard";
constexpr int kIdTitle = 1001;
constexpr int kIdInstructions = 1002;
constexpr int kIdPath = 1003;
constexpr int kIdChange = 1004;
constexpr int kIdMore = 1005;
constexpr int kIdPrograms = 1006;
constexpr int kIdStartMenu = 1007;
constexpr int kIdDesktop = 1008;
constexpr int kIdAllUsers = 1009;
constexpr int kIdCurrentUser = 1010;
constexpr int kIdInfoText = 1011;
constexpr int kIdAgree = 1012;
constexpr int kIdDisagree = 1013;
constexpr int kIdOpenProgram = 1014;
constexpr int kIdReadme = 1015;
constexpr int kIdRestartText = 1016;
constexpr int kIdReboot = 1017;
constexpr int kIdAnimation = 1018;
constexpr int kIdBack = 1019;
constexpr int kIdFinish = 1020;
// Next and Cancel carry the dialog ids, so that Enter goes on and Escape cancels.
constexpr int kIdNext = IDOK;
constexpr int kIdCancel = IDCANCEL;

// The folder label's light blue.
constexpr COLORREF kPathBlue = RGB(0xD8, 0xE4, 0xF8);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);

} // namespace

WizardWindow::WizardWindow(Setup& setup) : setup_(setup) {}

WizardWindow::~WizardWindow() {
    // Both callbacks capture `this`, so they are cleared before the window goes away, so that the
    // install code cannot call into a destroyed object.
    setup_.ui.progressStep = nullptr;
    setup_.ui.closeInstallingMessage = nullptr;
}

bool WizardWindow::Create() {
    Settings& s = setup_.settings;
    RunState& run = setup_.run;
    // 1. Layout and style.
    ResolveLayout();
    // WhichScreen 1 marks the welcome screen; NextOnWelcome sets it to 2 when the information page
    // opens.
    WhichScreen = 1;
    if (!CreateFrame(kClassName, L"", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                     WS_EX_CONTROLPARENT, nullptr))
        return false;
    MakeFonts();
    CreateControls();
    // 2. The animation, when the picture can be played; otherwise the progress bar shows instead.
    if (!run.AnimationOff) {
        // If the picture in the temp folder cannot be loaded or its control cannot be made, the
        // animation is switched off for the rest of the run and the progress bar is forced on, so
        // the Installing page still shows progress.
        if (gif_.Load(JoinPath(setup_.folders.TempFolder, L"ZEVTEMP.GIF")) &&
            gif_.Create(window_, kIdAnimation, RECT{}, kWhite)) {
            animation_ = true;
        } else {
            run.AnimationOff = true;
            s.SHOWPROGRESSBAR = true;
        }
    }
    // 3. The system's bar needs visual styles; the self-drawn one does without.
    ProgressDisplay::Options options;
    // The self-drawn bar is used when FORCEOLDPROGRESSBAR is set, before major version 6, or when
    // themes are off.
    options.selfDrawn = s.FORCEOLDPROGRESSBAR || setup_.system.OsMajor < 6 || !setup_.system.ThemesActive;
    // Taskbar progress needs Windows 7 or later and both settings, because it mirrors the visible
    // bar.
    options.taskbar = s.SHOWTASKPROGRESSBAR && s.SHOWPROGRESSBAR && windows7_;
    options.largeText = mode_ > 0;
    progress_.Create(window_, RECT{}, RECT{}, percentFont_, options);
    setup_.ui.progressStep = [this] { progress_.Step(); };
    setup_.ui.closeInstallingMessage = [this] { StopInstallingDisplay(); };
    // WizardLoaded is set once the progress display and callbacks exist, before the pictures and
    // captions are loaded.
    run.WizardLoaded = true;

    // 4. Pictures.
    LoadPictures();

    // 6. Texts and options.
    SetDefaultChoices(setup_);
    SetWizardCaptions();
    SetCheckBoxes();
    // LayoutControls places the controls for the shown boxes, and ShowPage then shows the Welcome
    // set and places the buttons for that page.
    LayoutControls();
    ShowPage(WizardPage::Welcome);
    CenterOnScreen(window_);

    // First activation: the splash goes.
    HideWelcomeSplash();
    preview_.Attach(window_);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SetFocus(next_);
    return true;
}

void WizardWindow::ResolveLayout() {
    const SystemInfo& system = setup_.system;
    screenWidth_ = GetSystemMetrics(SM_CXSCREEN);
    screenHeight_ = GetSystemMetrics(SM_CYSCREEN);
    // This is true for version 6.1 and every later version.
    windows7_ = system.OsMajor > 6 || (system.OsMajor == 6 && system.OsMinor >= 1);
    // This covers a PlatformId other than 2 at version 4.0 or 4.3, as passed to WizardStyleFor.
    const bool oldWindows =
        system.PlatformId != 2 && system.OsMajor == 4 && (system.OsMinor == 0 || system.OsMinor == 3);
    style_ = WizardStyleFor(setup_.run.GuiStyle, setup_.settings.WizardLook, oldWindows);
    mode_ = ResolveLayoutMode(setup_.settings.HIRESOLUTIONSCALE, screenWidth_, screenHeight_, system.OsMajor);
    const Settings& s = setup_.settings;
    // The all-users and only-me boxes appear only when LinkScope is exactly "ALL" or "USER".
    const bool scopeShown = setup_.choices.LinkScope == L"ALL" || setup_.choices.LinkScope == L"USER";
    // FitWelcomeBoxes may change the mode chosen from the screen size and may hide the Programs
    // box. It is told whether the scope boxes show and whether all three shortcut boxes are
    // visible, and mode_ takes its answer.
    const WelcomeFit fit =
        FitWelcomeBoxes(mode_, screenWidth_, scopeShown,
                        s.PROGRAMSCHECKVISIBLE && s.STARTMENUCHECKVISIBLE && s.DESKTOPCHECKVISIBLE);
    mode_ = fit.mode;
    hidePrograms_ = fit.hidePrograms;
    const int base = setup_.run.LanguageBase == 0 ? kEnglish : setup_.run.LanguageBase;
    languageExtra_ = LanguageButtonExtra(base, mode_);
}

void WizardWindow::MakeFonts() {
    const int base = setup_.run.LanguageBase == 0 ? kEnglish : setup_.run.LanguageBase;
    // Modes 3 and 4 are the big layouts, with 12-point text instead of 8.
    const bool big = mode_ == 3 || mode_ == 4;
    // Bases 800 to 1200 count as Asian and pass a size to LanguageFont: 12 in most places, and 16
    // for the title or 14 for the instructions in Traditional Chinese.
    const bool asian = base >= 800 && base <= 1200;
    const bool traditional = base == kChineseTraditional;
    const double textPoints = big ? 12 : 8;
    const Settings& s = setup_.settings;
    // For bases below 701 the title drops to 12 points when the name and version together exceed
    // 30 characters. For example, a 25-character name with a 6-character version gives 31, so the
    // title is 12 points.
    const bool smallTitle = base < 701 && (s.NAME + s.VERSION).size() > 30;
    titleFont_ =
        LanguageFont(Font(L"Arial", smallTitle ? 12 : 13.5, true), asian ? (traditional ? 16 : 12) : 0, base);
    HFONT text = Font(L"MS Shell Dlg", textPoints);
    textFont_ = LanguageFont(text, asian ? 12 : 0, base);
    instructionsFont_ = LanguageFont(text, asian ? (traditional ? 14 : 12) : 0, base);
    linkFont_ = LanguageFont(Font(L"MS Shell Dlg", textPoints, false, true), asian ? 12 : 0, base);
    // The agreement font is bold in every mode except 4.
    agreeFont_ = LanguageFont(Font(L"Arial", big ? 12 : 9.75, mode_ != 4), asian ? 12 : 0, base);
    const bool twelvePointButtons = big && base == kDutch;
    // Text-button styles get a 12-point OK font and 10-point buttons (12 in big Dutch layouts);
    // picture-button styles share one bold 9-point font.
    if (style_.textButtons) {
        buttonFont_ = LanguageFont(Font(L"MS Shell Dlg", twelvePointButtons ? 12 : 10), asian ? 12 : 0, base);
        okFont_ = LanguageFont(Font(L"MS Shell Dlg", 12), asian ? 12 : 0, base);
    } else {
        buttonFont_ = LanguageFont(Font(L"MS Shell Dlg", 9, true), asian ? 12 : 0, base);
        okFont_ = buttonFont_;
    }
    percentFont_ = Font(L"Arial", 8.25);
    // pathBrush_ owns the light blue brush that ControlBackground returns for the path label.
    pathBrush_.reset(CreateSolidBrush(kPathBlue));
}

void WizardWindow::CreateControls() {
    // Every page's controls are created once here; ShowPage only shows and hides them.
    auto label = [this](int id, HFONT font) {
        return AddControl(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, id, font);
    };
    auto box = [this](int id) {
        return AddControl(L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP, id, textFont_);
    };
    auto button = [this](int id, HFONT font) {
        HWND made = AddControl(L"BUTTON", L"", BS_OWNERDRAW | WS_TABSTOP, id, font);
        TrackHot(made, false);
        return made;
    };
    title_ = label(kIdTitle, titleFont_);
    instructions_ = label(kIdInstructions, instructionsFont_);
    path_ = AddControl(L"STATIC", L"", SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE | SS_ENDELLIPSIS, kIdPath,
                       textFont_);
    change_ = AddControl(L"BUTTON", L"", BS_OWNERDRAW | WS_TABSTOP, kIdChange, linkFont_);
    // The folder button is tracked with the link flag, unlike the button row, and DrawButton draws
    // it as a link.
    TrackHot(change_, true);
    more_ = label(kIdMore, textFont_);
    programs_ = box(kIdPrograms);
    startMenu_ = box(kIdStartMenu);
    desktop_ = box(kIdDesktop);
    allUsers_ = box(kIdAllUsers);
    currentUser_ = box(kIdCurrentUser);
    infoText_ =
        AddControl(L"EDIT", L"", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP,
                   kIdInfoText, textFont_, WS_EX_CLIENTEDGE);
    // WS_GROUP on Agree starts the radio group, and Disagree joins it, so the two auto radio
    // buttons exclude each other.
    agree_ = AddControl(L"BUTTON", L"", BS_AUTORADIOBUTTON | BS_MULTILINE | WS_TABSTOP | WS_GROUP, kIdAgree,
                        agreeFont_);
    disagree_ = AddControl(L"BUTTON", L"", BS_AUTORADIOBUTTON | BS_MULTILINE, kIdDisagree, agreeFont_);
    openProgram_ = box(kIdOpenProgram);
    readme_ = box(kIdReadme);
    restartText_ = label(kIdRestartText, textFont_);
    reboot_ = box(kIdReboot);
    back_ = button(kIdBack, buttonFont_);
    next_ = button(kIdNext, buttonFont_);
    cancel_ = button(kIdCancel, buttonFont_);
    finish_ = button(kIdFinish, okFont_);
    // The buttons' row starts a group of its own for the arrow keys.
    SetWindowLongPtrW(back_, GWL_STYLE, GetWindowLongPtrW(back_, GWL_STYLE) | WS_GROUP);
}

void WizardWindow::LoadPictures() {
    const Settings& s = setup_.settings;
    // Built in, per style.
    if (style_.wizard2Image) {
        // The left picture comes from the WIZARD2IMAGE JPEG resource or the MODERN05 bitmap. When
        // the JPEG bytes cannot be decoded in memory, they are written to ZEVTICA5.GIF in the temp
        // folder and decoded from that file.
        if (const auto bytes = NamedResourceBytes(L"JPEG", L"WIZARD2IMAGE")) {
            left_.image = DecodePictureBytes(*bytes);
            if (!left_.image) {
                // Read from a file when the bytes cannot be decoded where they are.
                const std::wstring copy = JoinPath(setup_.folders.TempFolder, L"ZEVTICA5.GIF");
                if (platform::WriteFileBytes(copy, *bytes))
                    left_.image = DecodePictureFile(copy);
            }
        }
    } else {
        left_.image = DecodeBitmapResource(L"MODERN05");
    }
    small_.image = DecodeBitmapResource(style_.smallPicture16 ? L"MODERNSMALL16" : L"MODERNSMALL25");
    // The definition's own pictures, in every style.
    bool customLeft = false;
    // A custom picture replaces the built-in one only if it decodes; when it does not, the
    // built-in picture stays.
    if (!Trim(s.WIZARDLEFTIMAGE).empty()) {
        if (auto custom = DecodePictureFile(s.WIZARDLEFTIMAGE)) {
            left_.image = std::move(custom);
            customLeft = true;
        }
    }
    if (!Trim(s.WIZARDSMALLIMAGE).empty()) {
        if (auto custom = DecodePictureFile(s.WIZARDSMALLIMAGE))
            small_.image = std::move(custom);
    }
    // The enlarged layouts resample a photograph-like left picture; the drawn ones are stretched.
    resampleLeft_ = EnlargedLayout(mode_) && setup_.system.OsMajor > 4 &&
                    (style_.style == 2 || (style_.textButtons && (style_.wizard2Image || customLeft)));
    // resampleLeft_ was just decided from the final picture choice, so the bitmaps are built only
    // after both pictures are known.
    ScalePictures();
}

void WizardWindow::ScalePictures() {
    for (Picture* picture : {&left_, &small_}) {
        // The old bitmap is dropped first, so a picture with no decoded image ends up with no
        // bitmap.
        picture->bitmap.reset();
        if (!picture->image)
            continue;
        // Work is done on a copy, so scaling again always starts from the decoded image and
        // resampling never builds on an earlier resample.
        DecodedImage image = *picture->image;
        if (picture == &left_ && resampleLeft_) {
            const TwipsSize size = WizardLeftPictureSize(mode_);
            // Only the left picture is resampled, to the left box's size in pixels; the recorded
            // width and height follow the resampled image for DrawPicture.
            image = Resampled(image, Tx(size.width), Ty(size.height));
        }
        picture->bitmap = PictureBitmap(image);
        picture->width = image.width;
        picture->height = image.height;
    }
}

void WizardWindow::SetWizardCaptions() {
    const Settings& s = setup_.settings;
    const RunState& run = setup_.run;
    WizardCaptionInput input;
    input.name = s.NAME;
    input.version = s.VERSION;
    input.languageBase = run.LanguageBase == 0 ? kEnglish : run.LanguageBase;
    input.style = style_;
    input.mode = mode_;
    // The lambda captures `run` by reference and looks up numbered texts while MakeWizardCaptions
    // runs.
    input.text = [&run](int n) { return Text(run, n); };
    input.upgrading = UpgradingEarlierInstallation(setup_);
    input.upgradeFolderMode = s.UPGRADEFOLDERMODE;
    input.upgradeFoundName = setup_.choices.UpgradeFoundName;
    captions_ = MakeWizardCaptions(input);

    SetWindowTextW(window_, captions_.window.c_str());
    SetWindowTextW(title_, captions_.title.c_str());
    SetWindowTextW(instructions_, captions_.instructions.c_str());
    SetWindowTextW(more_, captions_.moreInstructions.c_str());
    SetWindowTextW(change_, captions_.change.c_str());
    SetWindowTextW(programs_, captions_.programs.c_str());
    SetWindowTextW(startMenu_, captions_.startMenu.c_str());
    SetWindowTextW(desktop_, captions_.desktop.c_str());
    SetWindowTextW(currentUser_, captions_.currentUser.c_str());
    SetWindowTextW(allUsers_, captions_.allUsers.c_str());
    SetWindowTextW(agree_, captions_.agree.c_str());
    SetWindowTextW(disagree_, captions_.disagree.c_str());
    SetWindowTextW(openProgram_, captions_.openProgram.c_str());
    SetWindowTextW(readme_, captions_.readme.c_str());
    SetWindowTextW(restartText_, captions_.restart.c_str());
    SetWindowTextW(reboot_, captions_.reboot.c_str());
    SetWindowTextW(cancel_, captions_.cancel.c_str());
    SetWindowTextW(back_, captions_.back.c_str());
    SetWindowTextW(next_, captions_.next.c_str());
    SetWindowTextW(finish_, captions_.ok.c_str());

    // The folder: the earlier installation's when the upgrade keeps it, else the default.
    RealCaption = captions_.showFoundFolder ? setup_.choices.UpgradeFoundFolder : setup_.folders.InitText1;
    MakeSureLocLabelFits();
}

void WizardWindow::MakeSureLocLabelFits() {
    const int base = setup_.run.LanguageBase == 0 ? kEnglish : setup_.run.LanguageBase;
    // Only the label is shortened, by layout mode and language; the full path stays in RealCaption
    // for CopyChoices.
    SetWindowTextW(path_, AbbreviatedFolder(RealCaption, mode_, base).c_str());
}

void WizardWindow::SetCheckBoxes() {
    // Hidden boxes are set too, so their default choices stay in place if they are shown later.
    const ClassicWindowChoices& c = setup_.choices;
    auto set = [](HWND box, bool checked) {
        SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    };
    set(programs_, c.Programs);
    set(startMenu_, c.StartMenu);
    set(desktop_, c.Desktop);
    set(allUsers_, c.AllUsers);
    set(currentUser_, c.CurrentUser);
}

RECT WizardWindow::TwipsRect(int left, int top, int width, int height) const {
    // The right and bottom edges are converted from twips on their own rather than adding a
    // converted width, so rounding does not pile up on the far edge.
    return RECT{Tx(left), Ty(top), Tx(left + width), Ty(top + height)};
}

void WizardWindow::LayoutControls() {
    const bool big = EnlargedLayout(mode_);
    const TwipsSize client = WizardClientSize(mode_, windows7_);
    const TwipsSize picture = WizardLeftPictureSize(mode_);
    // The panel starts 225 twips right of the left picture and ends 240 twips before the client's
    // right edge.
    const int x0 = picture.width + 225;
    const int width = client.width - 240 - x0;
    const int smallSize = big ? 900 : 720;
    auto y = [big](int base, int enlarged) { return big ? enlarged : base; };
    // The title leaves room on the right for the small picture, which is 720 twips square, or 900
    // in the enlarged layouts, plus a 120-twip gap, matching where OnPaint draws it.
    Place(title_, x0, y(180, 240), width - smallSize - 120, y(840, 1020));
    Place(instructions_, x0, y(1080, 1320), width, y(480, 660));
    Place(path_, x0, y(1620, 2040), width, y(285, 345));
    Place(change_, x0, y(1935, 2430), y(1500, 1800), y(285, 345));
    Place(more_, x0, y(2340, 2880), width, y(480, 600));
    // The shown shortcut boxes stacked from the top, then the all-users or only-me box.
    int top = y(2880, 3540);
    const int step = y(315, 390);
    // Each box is placed at the running top, but only shown boxes move it down. For example, in
    // the base layout with Programs hidden, Start Menu sits at 2880 twips and Desktop at 3195.
    for (HWND shortcut : {programs_, startMenu_, desktop_, allUsers_, currentUser_}) {
        Place(shortcut, x0, top, width, y(285, 345));
        if (BoxShown(shortcut))
            top += step;
    }
    // Controls of all pages are placed on every call, with overlapping places, because only one
    // page's set is visible at a time.
    Place(infoText_, x0, y(1080, 1320), width, y(2520, 3240));
    Place(agree_, x0, y(3690, 4680), width, y(300, 390));
    Place(disagree_, x0, y(4020, 5070), width, y(300, 390));
    Place(openProgram_, x0, y(1620, 2040), width, y(300, 360));
    Place(readme_, x0, y(1980, 2460), width, y(300, 360));
    Place(restartText_, x0, y(1620, 2040), width, y(1200, 1500));
    Place(reboot_, x0, y(2880, 3600), width, y(300, 360));
    const int barWidth = big ? 3600 : 2895;
    const int barHeight = big ? 450 : 375;
    // The percent text sits 105 twips right of the bar and 75 twips lower, at the bar's top of
    // 1440 twips.
    progress_.Move(TwipsRect(x0, 1440, barWidth, barHeight),
                   TwipsRect(x0 + barWidth + 105, 1440 + 75, 720, 360));
    // The picture's place, kept clear of the left picture.
    const int animationLeft = std::max(mode_ == 0 ? 2430 : 2930, picture.width + 15);
    // The animation box ends at 8265 twips in mode 0 and 9565 otherwise. It starts at least 15
    // twips past the left picture: in mode 0 with a 2500-twip picture it starts at 2515 and is
    // 5750 twips wide.
    const int animationRight = mode_ == 0 ? 2430 + 5835 : 2930 + 6635;
    gif_.Move(TwipsRect(animationLeft, 2040, animationRight - animationLeft, 585));
    SetClientSize(Tx(client.width), Ty(client.height));
    InvalidateRect(window_, nullptr, TRUE);
}

void WizardWindow::PlaceButtons() {
    const struct {
        HWND button;
        WizardButton which;
    } buttons[] = {{cancel_, WizardButton::Cancel},
                   {back_, WizardButton::Back},
                   {next_, WizardButton::Next},
                   {finish_, WizardButton::Ok}};
    for (const auto& b : buttons) {
        // WizardButtonPlace decides each button's place and visibility from the style, page, mode,
        // language extra width and Windows 7 flag; hidden buttons are not moved.
        const ButtonPlace place = WizardButtonPlace(style_, page_, b.which, mode_, languageExtra_, windows7_);
        if (place.shown)
            Place(b.button, place.left, place.top, place.width, place.height);
        ShowWindow(b.button, place.shown ? SW_SHOW : SW_HIDE);
    }
}

void WizardWindow::ShowPage(WizardPage page) {
    // page_ is set first, because LayoutControls and PlaceButtons read it.
    page_ = page;
    const bool welcome = page == WizardPage::Welcome;
    const bool information = page == WizardPage::Information;
    const bool finish = page == WizardPage::Finish;
    const Settings& s = setup_.settings;
    auto show = [](HWND control, bool shown) { ShowWindow(control, shown ? SW_SHOW : SW_HIDE); };
    show(instructions_, welcome);
    show(path_, welcome);
    show(change_, welcome && !captions_.hideChange);
    show(more_, welcome);
    for (HWND box : {programs_, startMenu_, desktop_, allUsers_, currentUser_})
        show(box, welcome && BoxShown(box));
    show(infoText_, information);
    show(agree_, information);
    show(disagree_, information);
    // The Finish page shows either the restart text and reboot box, or the open-program and readme
    // boxes, each only when its setting names something.
    show(openProgram_, finish && !restartShown_ && !s.OPENPROGRAM.empty());
    show(readme_, finish && !restartShown_ && !s.OPENREADME.empty());
    show(restartText_, finish && restartShown_);
    show(reboot_, finish && restartShown_);
    // The Installing page keeps only the title among these controls; the progress display and
    // animation are not touched here.
    if (welcome)
        SetWindowTextW(title_, captions_.title.c_str());
    else if (information)
        SetWindowTextW(title_, captions_.informationTitle.c_str());
    else if (page == WizardPage::Installing)
        SetWindowTextW(title_, captions_.installingTitle.c_str());
    else
        SetWindowTextW(title_, captions_.finishTitle.c_str());
    LayoutControls();
    PlaceButtons();
}

// Next on the welcome page: the information page, or straight to the install when there is none.
void WizardWindow::NextPressed() {
    // Next does nothing once the install has begun.
    if (setup_.install.DoingTheInstall)
        return;
    if (page_ == WizardPage::Welcome) {
        NextOnWelcome();
    } else if (page_ == WizardPage::Information) {
        // Locked until "I agree" (WIZARD1 keeps the button enabled; it does nothing then).
        if (NextLocked)
            return;
        StartInstall();
    }
}

// The shortcut boxes this run shows (the Programs box may give way in a crowded base layout).
bool WizardWindow::BoxShown(HWND box) const {
    const Settings& s = setup_.settings;
    const ClassicWindowChoices& c = setup_.choices;
    if (box == programs_)
        return s.PROGRAMSCHECKVISIBLE && !hidePrograms_;
    if (box == startMenu_)
        return s.STARTMENUCHECKVISIBLE;
    if (box == desktop_)
        return s.DESKTOPCHECKVISIBLE;
    if (box == allUsers_)
        return c.AllUsersShown;
    return box == currentUser_ && c.CurrentUserShown;
}

void WizardWindow::CopyChoices() {
    ClassicWindowChoices& c = setup_.choices;
    auto checked = [](HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; };
    // Only shown boxes are read back; hidden ones keep the choices that SetDefaultChoices made.
    if (BoxShown(programs_))
        c.Programs = checked(programs_);
    if (BoxShown(startMenu_))
        c.StartMenu = checked(startMenu_);
    if (BoxShown(desktop_))
        c.Desktop = checked(desktop_);
    if (BoxShown(allUsers_))
        c.AllUsers = checked(allUsers_);
    if (BoxShown(currentUser_))
        c.CurrentUser = checked(currentUser_);
    c.SelectedFolder = RealCaption;
}

void WizardWindow::NextOnWelcome() {
    CopyChoices();
    // Without agreement text the install starts straight from Welcome, and WhichScreen stays 1.
    if (!ShowInformation()) {
        StartInstall();
        return;
    }
    WhichScreen = 2;
}

// The information or agreement page; false when the package has no information to show.
bool WizardWindow::ShowInformation() {
    const Settings& s = setup_.settings;
    // DisclaimerFileFor picks the file for the language, or the default file.
    const std::wstring file = DisclaimerFileFor(setup_.settings.DisclaimerFiles, setup_.run.LanguageBase);
    std::wstring text;
    if (!file.empty()) {
        const std::wstring path =
            JoinPath(setup_.run.InitCurrentDir, file.front() == L'\\' ? file.substr(1) : file);
        if (!platform::FileExists(path))
            Refuse(setup_, kExitDisclaimerUnreadable,
                   L"The license/disclaimer file specified for this language cannot be found. You cannot "
                   L"install "
                   L"this program.");
        const auto bytes = platform::ReadFileBytes(path);
        if (!bytes)
            Refuse(
                setup_, kExitDisclaimerUnreadable,
                L"The file: " + path +
                    L" that contains information about the program cannot be accessed or is having trouble "
                    L"being read correctly.  Perhaps it is too long?  You cannot install this program.");
        std::size_t byteCount = 0;
        // The file is decoded by its byte-order mark; its line ends become CR LF for the
        // multi-line edit box.
        text = DisclaimerFileText(*bytes, byteCount);
    } else if (!Trim(s.DisclaimerText).empty()) {
        // The definition's section is used only when no file is named and the section holds more
        // than spaces.
        text = s.DisclaimerText;
    } else {
        return false;
    }
    SetWindowTextW(infoText_, text.c_str());
    // The page opens with Disagree checked and Next locked, so going on needs an explicit
    // agreement; the style decides whether Next also looks disabled.
    SendMessageW(agree_, BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(disagree_, BM_SETCHECK, BST_CHECKED, 0);
    NextLocked = true;
    EnableWindow(next_, style_.nextDisabledWhileLocked ? FALSE : TRUE);
    ShowPage(WizardPage::Information);
    // Style 1 puts the focus in the text so it can be scrolled with the keyboard; the other styles
    // put it on Disagree.
    SetFocus(style_.style == 1 ? infoText_ : disagree_);
    return true;
}

void WizardWindow::AgreementChosen(bool agreed) {
    if (page_ != WizardPage::Information)
        return;
    // Both radio buttons lead here with Agree's state. In styles that keep Next enabled, choosing
    // Disagree only locks it.
    NextLocked = !agreed;
    if (agreed) {
        EnableWindow(next_, TRUE);
        SetFocus(next_);
    } else if (style_.nextDisabledWhileLocked) {
        EnableWindow(next_, FALSE);
    }
}

void WizardWindow::ResetObjectsToFirstScreen() {
    SendMessageW(agree_, BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(disagree_, BM_SETCHECK, BST_CHECKED, 0);
    // The lock is released because the Welcome page's Next must work; the information page locks
    // it again when it opens.
    NextLocked = false;
    EnableWindow(next_, TRUE);
    EnableWindow(cancel_, TRUE);
    StopInstallingDisplay();
    progress_.Reset(false);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    WhichScreen = 1;
    ShowPage(WizardPage::Welcome);
    // The captions are set again, which also resets RealCaption to the found or default folder.
    SetWizardCaptions();
    MakeSureLocLabelFits();
    SetFocus(next_);
}

void WizardWindow::ChangeFolder() {
    if (setup_.install.DoingTheInstall)
        return;
    NoticesBeforeFolderChange(setup_);
    const Folders& f = setup_.folders;
    // The dialog starts at RealCaption when that folder exists, otherwise at FinalDirPath, and at
    // InitText1 when FinalDirPath is empty.
    const std::wstring start = platform::FolderExists(RealCaption) ? RealCaption
                               : f.FinalDirPath.empty()            ? f.InitText1
                                                                   : f.FinalDirPath;
    const FolderBrowseResult result = frmFolderBrowse(setup_, window_, start);
    // The wizard is brought back to the front after the modal dialog closes.
    SetForegroundWindow(window_);
    if (result.Cancelled)
        return;
    // A blank choice falls back to the default folder text rather than leaving the label empty.
    RealCaption = Trim(result.SelectedFolder).empty() ? f.InitText1 : result.SelectedFolder;
    MakeSureLocLabelFits();
    SetFocus(next_);
}

void WizardWindow::CancelPressed() {
    InstallState& install = setup_.install;
    // During the install, Cancel acts only when CancelAllowed is set and the Installing page is
    // showing; otherwise it is ignored.
    if (install.DoingTheInstall) {
        // Between the file phases and the uninstall information nothing can be undone cleanly.
        if (install.CancelAllowed && page_ == WizardPage::Installing)
            CancelDuringInstall();
        return;
    }
    // On the Finish page, Cancel or closing the window counts as success and opens the
    // after-install address.
    if (page_ == WizardPage::Finish) {
        setup_.run.SetupExitCode = kExitSuccess;
        OpenAddressAfterInstall(setup_);
        EndSetup(setup_);
    }
    setup_.run.SetupExitCode = kExitCancelled;
    EndSetup(setup_);
}

void WizardWindow::OnCommand(int id, int code, HWND) {
    switch (id) {
    case kIdNext:
        // Next carries IDOK, so Enter through DM_GETDEFID arrives here too. On Finish it acts as
        // OK, and elsewhere it acts only when Next is visible and enabled.
        if (page_ == WizardPage::Finish)
            FinishPressed();
        else if (IsWindowVisible(next_) && IsWindowEnabled(next_))
            NextPressed();
        break;
    case kIdBack:
        // Back works only from the information page, and never once the install has begun.
        if (page_ == WizardPage::Information && !setup_.install.DoingTheInstall)
            ResetObjectsToFirstScreen();
        break;
    case kIdCancel:
        CancelPressed();
        break;
    case kIdFinish:
        FinishPressed();
        break;
    case kIdChange:
        if (code == BN_CLICKED)
            ChangeFolder();
        break;
    case kIdAgree:
    case kIdDisagree:
        if (code == BN_CLICKED)
            AgreementChosen(SendMessageW(agree_, BM_GETCHECK, 0, 0) == BST_CHECKED);
        break;
    default:
        break;
    }
}

void WizardWindow::OnClose() {
    // Closing the window goes through the same checks as Cancel.
    CancelPressed();
}

void WizardWindow::OnPaint(HDC dc) {
    RECT client;
    GetClientRect(window_, &client);
    const TwipsSize picture = WizardLeftPictureSize(mode_);
    // The left box covers the picture's size in twips from the top-left corner.
    const RECT leftBox{0, 0, Tx(picture.width), Ty(picture.height)};
    // The white panel beside the picture, the button row below both.
    RECT panel{leftBox.right, 0, client.right, leftBox.bottom};
    FillRect(dc, &panel, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT row{0, leftBox.bottom, client.right, client.bottom};
    FillRect(dc, &row, GetSysColorBrush(COLOR_BTNFACE));
    RECT line{0, leftBox.bottom, client.right, leftBox.bottom + 2};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    // Without a picture, the left box is filled with the highlight colour.
    if (left_.bitmap)
        DrawPicture(dc, static_cast<HBITMAP>(left_.bitmap.get()), left_.width, left_.height, leftBox);
    else
        FillRect(dc, &leftBox, GetSysColorBrush(COLOR_HIGHLIGHT));
    // The small picture is drawn only on the Welcome and Information pages, 240 twips from the
    // right edge and 150 from the top.
    if (small_.bitmap && (page_ == WizardPage::Welcome || page_ == WizardPage::Information)) {
        const int size = Tx(EnlargedLayout(mode_) ? 900 : 720);
        const int right = client.right - Tx(240);
        const RECT smallBox{right - size, Ty(150), right, Ty(150) + size};
        DrawPicture(dc, static_cast<HBITMAP>(small_.bitmap.get()), small_.width, small_.height, smallBox);
    }
}

HBRUSH WizardWindow::ControlBackground(HDC dc, HWND control) {
    // Every static and standard button control stands on the white panel, except the path label,
    // which stands on light blue.
    if (control == path_) {
        SetBkColor(dc, kPathBlue);
        return static_cast<HBRUSH>(pathBrush_.get());
    }
    SetBkColor(dc, kWhite);
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

void WizardWindow::DrawButton(const DRAWITEMSTRUCT& item) {
    // The folder button is drawn as a link on white. The button row uses the button-face colour
    // with a look chosen by the style.
    if (item.hwndItem == change_) {
        DrawWizardButton(item, ButtonLook::Link, ButtonGlyph::None, linkFont_, kWhite);
        return;
    }
    ButtonGlyph glyph = ButtonGlyph::None;
    if (item.hwndItem == next_)
        glyph = ButtonGlyph::Next;
    else if (item.hwndItem == back_)
        glyph = ButtonGlyph::Back;
    else if (item.hwndItem == cancel_)
        glyph = ButtonGlyph::Cancel;
    else if (item.hwndItem == finish_)
        glyph = ButtonGlyph::Ok;
    ButtonLook look = ButtonLook::Picture;
    if (style_.textButtons)
        look = style_.buttonPictures ? ButtonLook::TextWithPicture : ButtonLook::Text;
    else if (style_.xpButtons)
        look = ButtonLook::XpPicture;
    DrawWizardButton(item, look, glyph, item.hwndItem == finish_ ? okFont_ : buttonFont_,
                     GetSysColor(COLOR_BTNFACE));
}

bool WizardWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case kAltKeyMessage:
        AnswerAltKey(setup_, window_, wParam);
        result = 0;
        return true;
    case WM_CTLCOLORSTATIC:
        result = reinterpret_cast<LRESULT>(
            ControlBackground(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
        return true;
    case WM_CTLCOLORBTN:
        result = reinterpret_cast<LRESULT>(
            ControlBackground(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
        return true;
    case WM_DRAWITEM:
        DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
    case WM_ERASEBKGND:
        // OnPaint fills the whole client area (the picture box, the panel and the button row), so
        // the default erase is skipped.
        result = 1;
        return true;
    case DM_GETDEFID: {
        // Enter presses the focused button; elsewhere Next (or OK on the finish page).
        const HWND focus = GetFocus();
        // Enter presses the focused button when it is one of the five listed, and otherwise Next,
        // or OK on the Finish page.
        int id = page_ == WizardPage::Finish ? kIdFinish : kIdNext;
        for (HWND button : {back_, cancel_, change_, next_, finish_}) {
            if (focus == button)
                id = GetDlgCtrlID(button);
        }
        result = MAKELRESULT(id, DC_HASDEFID);
        return true;
    }
    case WM_SETCURSOR:
        // While the install runs on the Installing page, the wait cursor shows everywhere except
        // over Cancel.
        if (setup_.install.DoingTheInstall && page_ == WizardPage::Installing &&
            reinterpret_cast<HWND>(wParam) != cancel_) {
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            result = TRUE;
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool ShowWizardWindow(Setup& setup) {
    // The window lives until the run ends through EndSetup, which ends the process.
    static std::unique_ptr<WizardWindow> window;
    window = std::make_unique<WizardWindow>(setup);
    return window->Create();
}

} // namespace zev::ui
