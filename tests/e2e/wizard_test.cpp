// The wizard styles under Wine, driven with the UI driver: every page of each style in English and in
// Russian at the layout the screen gives (the suites named "...SmallScreen..." run on a display narrower
// than 1024 pixels), the agreement holding Next, Cancel and the close box, the folder dialog, the
// keyboard, the information file, the progress display of a held install, and cancelling the install.
// Every page met is kept as a screenshot.
#include <gtest/gtest.h>

#include <windows.h>

#include <uxtheme.h>

#include <optional>

#include "core/text.h"
#include "harness/definition_text.h"
#include "harness/environment.h"
#include "harness/install_checks.h"
#include "harness/machine_snapshot.h"
#include "harness/package.h"
#include "harness/ui_driver.h"
#include "harness/waits.h"
#include "platform/file_system.h"

namespace zev::test {
namespace {

using namespace std::literals;

constexpr DWORD kEnd = 30000;

struct WizardParts {
    std::wstring name = {};
    std::vector<std::wstring> gui = {};
    std::vector<std::wstring> miscellaneous = {};
    std::vector<std::wstring> install = {};
    std::vector<std::wstring> disclaimer = {}; // the section is left out when empty
};

TestPackage WizardPackage(const std::wstring& folder, const WizardParts& parts) {
    TestPackage package(folder);
    package.CopySetup();
    package.WriteFile(L"hello.txt", "hello\r\n");
    DefinitionSections sections;
    sections.name = parts.name;
    sections.gui = parts.gui;
    sections.miscellaneous = parts.miscellaneous;
    sections.disclaimer = parts.disclaimer;
    sections.install =
        parts.install.empty() ? std::vector<std::wstring>{L"hello.txt<TO><PROGRAMFOLDER>"} : parts.install;
    package.WriteDefinition(DefinitionLines(sections));
    return package;
}

bool Contains(const std::wstring& text, const std::wstring& part) {
    return text.find(part) != std::wstring::npos;
}

const Control* Find(const std::vector<Control>& controls, const std::wstring& text) {
    return FindControl(controls, text);
}

bool Visible(HWND window, const std::wstring& text) {
    const std::vector<Control> controls = ControlsOf(window);
    const Control* control = Find(controls, text);
    return control && control->visible;
}

bool Enabled(HWND window, const std::wstring& text) {
    const std::vector<Control> controls = ControlsOf(window);
    const Control* control = Find(controls, text);
    return control && IsWindowEnabled(control->handle);
}

// The folder label of the welcome page: the visible label that holds a path.
std::wstring FolderLabel(HWND window) {
    for (const Control& control : ControlsOf(window)) {
        if (control.visible && EqualsNoCase(control.className, L"Static") && Contains(control.text, L":\\"))
            return control.text;
    }
    return L"";
}

// The text of the progress display while it shows: the label beside the system's bar, or the one
// drawn inside our own bar (read from the window system: the run's thread may be held).
HWND ProgressText(HWND window) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring text = StoredText(child);
        if (IsWindowVisible(child) && !text.empty() && text.back() == L'%')
            return child;
    }
    return nullptr;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

bool ShowsChildOfClass(HWND window, const wchar_t* className) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child) && EqualsNoCase(ClassOf(child), className))
            return true;
    }
    return false;
}

// A visible child of the window with that text, read from the window system.
bool StoredVisible(HWND window, const std::wstring& text) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child) && StoredText(child) == text)
            return true;
    }
    return false;
}

// The window drawn whole: its paint messages handled, for a screenshot.
void Settle(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    WaitUntil(
        [window] {
            if (GetUpdateRect(window, nullptr, FALSE))
                return false;
            for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE))
                    return false;
            }
            return true;
        },
        5000);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
}

void Shoot(HWND window, const std::wstring& name) {
    Settle(window);
    Screenshot(window, name);
}

bool BigScreen() {
    return GetSystemMetrics(SM_CXSCREEN) >= 1024;
}

struct Style {
    const wchar_t* guiType;
    const wchar_t* tag;
    bool textButtons;
    bool buttonPictures;
    bool nextDisabledUntilAgreed;
};

const Style kWizard{L"WIZARD", L"wizard", false, true, false};
const Style kWizard1{L"WIZARD1", L"wizard1", false, true, false};
const Style kWizard2{L"WIZARD2", L"wizard2", false, true, true};
const Style kWizard3{L"WIZARD3", L"wizard3", true, true, true};
const Style kWizard4{L"WIZARD4", L"wizard4", true, false, true};
const Style kWizard5{L"WIZARD5", L"wizard5", true, true, true};
const Style kWizard6{L"WIZARD6", L"wizard6", true, false, true};

struct Language {
    const wchar_t* tag;
    const wchar_t* useLanguage;  // empty: the system's (English here)
    const wchar_t* setupProgram; // text 2; empty for English, whose caption ends with " Install"
    const wchar_t* next;
    const wchar_t* back;
    const wchar_t* cancel;
    const wchar_t* ok;
    const wchar_t* agree;
    const wchar_t* installing;  // text 20
    const wchar_t* openProgram; // text 32; empty for English, which names the program
    const wchar_t* readme;      // text 63
};

const Language kEnglish{L"english",
                        L"",
                        L"",
                        L"Next",
                        L"Back",
                        L"Cancel",
                        L"OK",
                        L"I have read this, understand it, and agree to it",
                        L"Installing",
                        L"",
                        L"Open the README file when you click OK"};
const Language kRussian{L"russian",
                        L"USELANGUAGE:12",
                        L"Программа установки",
                        L"Далее",
                        L"Назад",
                        L"Отмена",
                        L"ОК",
                        L"Я прочитал этот текст, понимаю его и согласен с ним",
                        L"Установка",
                        L"Открыть программу после нажатия кнопки ОК",
                        L"Открыть файл README после нажатия кнопки ОК"};

std::wstring WindowTitle(const std::wstring& name, const Language& language) {
    return *language.setupProgram ? name + L" 1.0 " + language.setupProgram : name + L" 1.0 Install";
}

// The buttons' words: WIZARD4 and WIZARD6 put arrows into them, the text buttons with pictures leave
// room before OK.
std::wstring NextText(const Style& style, const Language& language) {
    if (style.textButtons && !style.buttonPictures)
        return std::wstring(language.next) + (BigScreen() ? L" >" : L" ->");
    return language.next;
}

std::wstring BackText(const Style& style, const Language& language) {
    if (style.textButtons && !style.buttonPictures)
        return (BigScreen() ? L"< "s : L"<- "s) + language.back;
    return language.back;
}

std::wstring OkText(const Style& style, const Language& language) {
    return style.textButtons && style.buttonPictures ? L"  "s + language.ok : language.ok;
}

// One run through every page of a style: welcome, the agreement (which holds Next until "I agree"),
// installing and finish, each kept as a screenshot; OK ends the run with the program installed.
void WalkThePages(const Style& style, const Language& language) {
    const std::wstring layout = BigScreen() ? L"enlarged" : L"base";
    const std::wstring name = L"Walk "s + style.tag + L" " + language.tag + L" " + layout;
    const std::wstring picture = L"wizard-"s + style.tag + L"-" + language.tag + L"-" + layout;
    WizardParts parts{name,
                      {L"GUITYPE:"s + style.guiType},
                      {L"OPENPROGRAM:hello.txt<UNCHECKED>", L"OPENREADME:hello.txt<UNCHECKED>"}};
    if (*language.useLanguage)
        parts.gui.push_back(language.useLanguage);
    parts.disclaimer = {L"These are the terms of " + name + L"."};
    TestPackage package = WizardPackage(L"wizard-walk", parts);
    RunningProgram setup(package.SetupPath(), L"", package.Folder());
    ASSERT_TRUE(setup.Started());

    HWND window = WaitForWindow(setup.ProcessId(), WindowTitle(name, language));
    ASSERT_NE(window, nullptr) << "no wizard titled as expected";
    const std::wstring folder = FolderLabel(window);
    ASSERT_TRUE(EndsWith(folder, L"\\" + name + L" 1.0"));
    RemoveTree(folder);
    const std::wstring next = NextText(style, language);
    EXPECT_TRUE(Visible(window, next));
    EXPECT_TRUE(Visible(window, language.cancel));
    EXPECT_FALSE(Visible(window, BackText(style, language)));
    Shoot(window, picture + L"-1-welcome");

    // The agreement: "I do not agree" is chosen, and Next does not go on.
    ASSERT_TRUE(ClickButton(window, next));
    ASSERT_TRUE(WaitUntil([&] { return Visible(window, language.agree); }, 10000));
    const std::vector<Control> informationControls = ControlsOf(window);
    const Control* terms = FindControlByClass(informationControls, L"Edit");
    ASSERT_NE(terms, nullptr);
    EXPECT_TRUE(Contains(terms->text, L"These are the terms of " + name + L"."));
    EXPECT_TRUE(Visible(window, BackText(style, language)));
    EXPECT_EQ(Enabled(window, next), !style.nextDisabledUntilAgreed);
    Shoot(window, picture + L"-2-information");
    ASSERT_TRUE(ClickButton(window, next));
    Settle(window);
    EXPECT_TRUE(Visible(window, language.agree)) << "Next went on without the agreement";
    EXPECT_FALSE(platform::FolderExists(folder));

    ASSERT_TRUE(ClickButton(window, language.agree));
    ASSERT_TRUE(WaitUntil([&] { return Enabled(window, next); }, 10000));
    ASSERT_TRUE(ClickButton(window, next));

    // Installing: the progress display and the title saying so.
    ASSERT_TRUE(WaitUntil([&] { return ProgressText(window) != nullptr; }, 20000));
    Shoot(window, picture + L"-3-installing");
    EXPECT_TRUE(Contains(StoredStaticTexts(window), std::wstring(language.installing) + L" " + name));

    // Finish: OK, and the two boxes, unticked as the definition asks.
    const std::wstring ok = OkText(style, language);
    ASSERT_TRUE(WaitUntil([&] { return Visible(window, ok); }, 20000));
    EXPECT_FALSE(Visible(window, language.cancel));
    Shoot(window, picture + L"-4-finish");
    const std::wstring openProgram =
        *language.openProgram ? language.openProgram : L"Open the " + name + L" program when you click OK";
    const std::vector<Control> finishControls = ControlsOf(window);
    for (const std::wstring& box : {openProgram, std::wstring(language.readme)}) {
        const Control* control = FindControl(finishControls, box);
        ASSERT_NE(control, nullptr) << "no box " << std::string(box.begin(), box.end());
        EXPECT_TRUE(control->visible);
        EXPECT_FALSE(control->checked);
    }
    ASSERT_TRUE(ClickButton(window, ok));
    ASSERT_TRUE(setup.Wait(kEnd));
    EXPECT_EQ(setup.ExitCode(), 0u);
    EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"hello.txt")));
    RemoveTree(folder);
}

TEST(WizardPages, Wizard) {
    WalkThePages(kWizard, kEnglish);
}
TEST(WizardPages, Wizard1) {
    WalkThePages(kWizard1, kEnglish);
}
TEST(WizardPages, Wizard2) {
    WalkThePages(kWizard2, kEnglish);
}
TEST(WizardPages, Wizard3) {
    WalkThePages(kWizard3, kEnglish);
}
TEST(WizardPages, Wizard4) {
    WalkThePages(kWizard4, kEnglish);
}
TEST(WizardPages, Wizard5) {
    WalkThePages(kWizard5, kEnglish);
}
TEST(WizardPages, Wizard6) {
    WalkThePages(kWizard6, kEnglish);
}

TEST(WizardRussian, Wizard) {
    WalkThePages(kWizard, kRussian);
}
TEST(WizardRussian, Wizard1) {
    WalkThePages(kWizard1, kRussian);
}
TEST(WizardRussian, Wizard2) {
    WalkThePages(kWizard2, kRussian);
}
TEST(WizardRussian, Wizard3) {
    WalkThePages(kWizard3, kRussian);
}
TEST(WizardRussian, Wizard4) {
    WalkThePages(kWizard4, kRussian);
}
TEST(WizardRussian, Wizard5) {
    WalkThePages(kWizard5, kRussian);
}
TEST(WizardRussian, Wizard6) {
    WalkThePages(kWizard6, kRussian);
}

TEST(WizardSmallScreen, Wizard) {
    WalkThePages(kWizard, kEnglish);
}
TEST(WizardSmallScreen, Wizard1) {
    WalkThePages(kWizard1, kEnglish);
}
TEST(WizardSmallScreen, Wizard2) {
    WalkThePages(kWizard2, kEnglish);
}
TEST(WizardSmallScreen, Wizard3) {
    WalkThePages(kWizard3, kEnglish);
}
TEST(WizardSmallScreen, Wizard4) {
    WalkThePages(kWizard4, kEnglish);
}
TEST(WizardSmallScreen, Wizard5) {
    WalkThePages(kWizard5, kEnglish);
}
TEST(WizardSmallScreen, Wizard6) {
    WalkThePages(kWizard6, kEnglish);
}

TEST(WizardSmallScreenRussian, Wizard) {
    WalkThePages(kWizard, kRussian);
}
TEST(WizardSmallScreenRussian, Wizard1) {
    WalkThePages(kWizard1, kRussian);
}
TEST(WizardSmallScreenRussian, Wizard2) {
    WalkThePages(kWizard2, kRussian);
}
TEST(WizardSmallScreenRussian, Wizard3) {
    WalkThePages(kWizard3, kRussian);
}
TEST(WizardSmallScreenRussian, Wizard4) {
    WalkThePages(kWizard4, kRussian);
}
TEST(WizardSmallScreenRussian, Wizard5) {
    WalkThePages(kWizard5, kRussian);
}
TEST(WizardSmallScreenRussian, Wizard6) {
    WalkThePages(kWizard6, kRussian);
}

// A visible top-level window of any process whose title holds `part`.
HWND WindowTitled(const std::wstring& part) {
    struct Search {
        const std::wstring* part;
        HWND found;
    } search{&part, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            if (IsWindowVisible(window) && StoredText(window).find(*s->part) != std::wstring::npos)
                s->found = window;
            return s->found == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A package without GUITYPE: the wizard with text buttons (WIZARD4 on this Windows).
HWND WaitForWizard(RunningProgram& setup, const std::wstring& name) {
    return WaitForWindow(setup.ProcessId(), name + L" 1.0 Install");
}

// A run started with "/D=" and a folder that does not exist yet: its wizard shows that folder, and Next
// goes on to install there once the question to create it is answered. Null when a step went otherwise.
HWND NextIntoNewFolder(RunningProgram& setup, const std::wstring& name, const std::wstring& folder) {
    HWND window = WaitForWizard(setup, name);
    if (!window)
        return nullptr;
    const std::wstring shown = FolderLabel(window);
    EXPECT_EQ(shown, folder);
    if (shown != folder || !ClickButton(window, L"Next"))
        return nullptr;
    HWND question = WaitForWindow(setup.ProcessId(), L"Create Folder?");
    return question && ClickButton(question, L"Yes") ? window : nullptr;
}

TEST(WizardWindow, CancelAndClosingOnTheWelcomePageEndWith22) {
    const struct {
        const wchar_t* name;
        void (*leave)(HWND);
    } cases[] = {
        {L"Wizard Cancel", [](HWND window) { EXPECT_TRUE(ClickButton(window, L"Cancel")); }},
        {L"Wizard Escape", [](HWND window) { EXPECT_TRUE(PressKey(window, VK_ESCAPE)); }},
        {L"Wizard Close", [](HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        TestPackage package = WizardPackage(L"wizard-cancel", {c.name});
        RunningProgram setup(package.SetupPath(), L"", package.Folder());
        HWND window = WaitForWizard(setup, c.name);
        ASSERT_NE(window, nullptr);
        const std::wstring folder = FolderLabel(window);
        ASSERT_FALSE(folder.empty());
        c.leave(window);
        ASSERT_TRUE(setup.Wait(kEnd));
        EXPECT_EQ(setup.ExitCode(), 22u);
        EXPECT_FALSE(platform::FolderExists(folder));
        EXPECT_FALSE(platform::FileExists(LogPath(c.name)));
    }
}

TEST(WizardWindow, ChangeTakesTheFolderFromTheFolderDialog) {
    const std::wstring folder = L"C:\\zev-e2e\\Wizard Change\\Deep";
    RemoveTree(L"C:\\zev-e2e\\Wizard Change");
    TestPackage package = WizardPackage(L"wizard-change", {L"Wizard Change", {L"GUITYPE:WIZARD2"}});
    RunningProgram setup(package.SetupPath(), L"", package.Folder());
    HWND window = WaitForWizard(setup, L"Wizard Change");
    ASSERT_NE(window, nullptr);

    // Alt+F12 says that the log will stay.
    PostMessageW(window, WM_SYSKEYDOWN, VK_F12, 1 | (1 << 29));
    HWND information = WaitForWindow(setup.ProcessId(), L"Information");
    ASSERT_NE(information, nullptr);
    EXPECT_TRUE(Contains(StaticTexts(information), L"It will be named 'Install Log-Wizard Change.txt'."));
    ASSERT_TRUE(PressButton(information, L"OK"));
    ASSERT_TRUE(WaitUntil([information] { return !IsWindow(information); }, 10000));

    ASSERT_TRUE(ClickButton(window, L"Change"));
    HWND dialog = WaitForWindow(setup.ProcessId(), L"Select Folder");
    ASSERT_NE(dialog, nullptr);
    Shoot(dialog, L"wizard-folder-dialog");
    const std::vector<Control> controls = ControlsOf(dialog);
    const Control* box = FindControlByClass(controls, L"Edit");
    ASSERT_NE(box, nullptr);
    SetText(box->handle, folder);
    ASSERT_TRUE(ClickButton(dialog, L"OK"));
    ASSERT_TRUE(WaitUntil([&] { return FolderLabel(window) == folder; }, 10000));
    Shoot(window, L"wizard-folder-changed");

    // No information page: Next installs, into the new folder after the question.
    ASSERT_TRUE(ClickButton(window, L"Next"));
    HWND question = WaitForWindow(setup.ProcessId(), L"Create Folder?");
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(ClickButton(question, L"Yes"));
    ASSERT_TRUE(WaitUntil([&] { return Visible(window, L"OK"); }, 20000));
    ASSERT_TRUE(ClickButton(window, L"OK"));
    ASSERT_TRUE(setup.Wait(kEnd));
    EXPECT_EQ(setup.ExitCode(), 0u);
    EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"hello.txt")));
    // The log stays and opens at the end (Alt+F12): the editor is closed again here, or it would hold
    // the test run's output open.
    EXPECT_TRUE(platform::FileExists(LogPath(L"Wizard Change")));
    HWND editor = nullptr;
    EXPECT_TRUE(
        WaitUntil([&] { return (editor = WindowTitled(L"Install Log-WizardChange")) != nullptr; }, kEnd));
    if (editor)
        PostMessageW(editor, WM_CLOSE, 0, 0);
    DeleteFileW(LogPath(L"Wizard Change").c_str());
    RemoveTree(L"C:\\zev-e2e\\Wizard Change");
}

TEST(WizardWindow, KeyboardWalksThePages) {
    TestPackage package =
        WizardPackage(L"wizard-keys", {L"Wizard Keys", {}, {}, {}, {L"Terms for the keys."}});
    RunningProgram setup(package.SetupPath(), L"", package.Folder());
    HWND window = WaitForWizard(setup, L"Wizard Keys");
    ASSERT_NE(window, nullptr);
    const std::wstring folder = FolderLabel(window);
    RemoveTree(folder);

    // Enter goes on; the agreement opens on "I do not agree", and the arrow up agrees, which takes the
    // focus to Next.
    ASSERT_TRUE(PressKey(window, VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return Visible(window, L"I do not agree to this"); }, 10000));
    const std::vector<Control> controls = ControlsOf(window);
    const Control* disagree = FindControl(controls, L"I do not agree to this");
    const Control* next = FindControl(controls, L"Next >");
    ASSERT_NE(disagree, nullptr);
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(WaitForFocus(window, disagree->handle));
    EXPECT_FALSE(IsWindowEnabled(next->handle));
    ASSERT_TRUE(PressKey(window, VK_UP));
    ASSERT_TRUE(WaitForFocus(window, next->handle));
    EXPECT_TRUE(IsWindowEnabled(next->handle));
    // Tab to Back and Enter there goes back; Enter on the welcome page comes again.
    ASSERT_TRUE(PressKey(window, VK_TAB, true));
    ASSERT_TRUE(PressKey(window, VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return !Visible(window, L"I do not agree to this"); }, 10000));
    ASSERT_TRUE(PressKey(window, VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return Visible(window, L"I do not agree to this"); }, 10000));
    ASSERT_TRUE(PressKey(window, VK_UP));
    ASSERT_TRUE(WaitForFocus(window, next->handle));
    ASSERT_TRUE(PressKey(window, VK_RETURN));

    // The finish page: Enter presses OK.
    ASSERT_TRUE(WaitUntil([&] { return Visible(window, L"OK"); }, 20000));
    ASSERT_TRUE(PressKey(window, VK_RETURN));
    ASSERT_TRUE(setup.Wait(kEnd));
    EXPECT_EQ(setup.ExitCode(), 0u);
    EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"hello.txt")));
    RemoveTree(folder);
}

TEST(WizardWindow, NoInstSuccessMsgEndsWithoutTheFinishPage) {
    TestPackage package = WizardPackage(L"wizard-no-finish", {L"Wizard No Finish"});
    RunningProgram setup(package.SetupPath(), L"/NOINSTSUCCESSMSG", package.Folder());
    HWND window = WaitForWizard(setup, L"Wizard No Finish");
    ASSERT_NE(window, nullptr);
    const std::wstring folder = FolderLabel(window);
    RemoveTree(folder);
    ASSERT_TRUE(ClickButton(window, L"Next >"));
    bool finishShown = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            finishShown = finishShown || (IsWindow(window) && Visible(window, L"OK"));
            return setup.Wait(0);
        },
        kEnd));
    EXPECT_FALSE(finishShown);
    EXPECT_EQ(setup.ExitCode(), 0u);
    EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"hello.txt")));
    RemoveTree(folder);
}

// The finish page's open-program box: left ticked, OK starts the program; cleared by the mouse, OK starts
// nothing. The probe waits at its gate, so a started one still runs when setup has ended.
TEST(WizardFinish, TheOpenProgramBoxStartsTheProgramOnlyWhenTicked) {
    const std::wstring root = L"C:\\zev-e2e\\Wizard Open";
    const std::wstring folder = JoinPath(root, L"App");
    const std::wstring record = JoinPath(root, L"opened.txt");
    const std::wstring box = L"Open the Wizard Open program when you click OK";
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked ? "ticked" : "cleared");
        RemoveTree(root);
        ForgetInstalledVersion(L"Wizard Open 1.0");
        WizardParts parts{
            L"Wizard Open",
            {L"GUITYPE:WIZARD1"},
            {L"OPENPROGRAM:\"<PROGRAMFOLDER>\\runprobe_gui.exe\" \"" + record + L"\" 0 wait:ZevWizardOpened"},
            {L"runprobe_gui.exe<TO><PROGRAMFOLDER>"}};
        TestPackage package = WizardPackage(L"wizard-open", parts);
        ASSERT_TRUE(PlaceFixture(L"runprobe_gui.exe", package.Path(L"runprobe_gui.exe")));
        ProbeGate gate(L"ZevWizardOpened");
        RunningProgram setup(package.SetupPath(), L"/D=\"" + folder + L"\"", package.Folder());
        HWND window = NextIntoNewFolder(setup, L"Wizard Open", folder);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return Visible(window, L"OK"); }, kEnd));
        const std::vector<Control> controls = ControlsOf(window);
        const Control* open = FindControl(controls, box);
        ASSERT_NE(open, nullptr);
        ASSERT_TRUE(open->visible);
        ASSERT_TRUE(open->checked);
        if (!ticked) {
            ASSERT_TRUE(MouseClick(window, box));
            ASSERT_TRUE(WaitUntil(
                [&] { return SendMessageW(open->handle, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }, 10000));
        }
        Shoot(window, ticked ? L"wizard-open-ticked" : L"wizard-open-cleared");
        ASSERT_TRUE(ClickButton(window, L"OK"));
        ASSERT_TRUE(setup.Wait(kEnd));
        EXPECT_EQ(setup.ExitCode(), 0u);
        EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"runprobe_gui.exe")));
        if (ticked) {
            EXPECT_TRUE(WaitForFile(record, kEnd));
        }
        EXPECT_EQ(RunningCount(L"runprobe_gui.exe"), ticked ? 1 : 0);
        EXPECT_EQ(platform::FileExists(record), ticked);
        gate.Open();
        EXPECT_TRUE(WaitUntilNotRunning(L"runprobe_gui.exe", kEnd));
        RemoveTree(root);
    }
}

// A square picture file of one colour (0xRRGGBB), as a 24-bit bitmap.
std::string SolidBitmap(unsigned colour, int size) {
    const int stride = ((size * 3 + 3) / 4) * 4;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = size;
    info.biHeight = size;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(stride * size);
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    std::string row(static_cast<std::size_t>(stride), '\0');
    for (int x = 0; x < size; ++x) {
        row[x * 3] = static_cast<char>(colour & 0xFF);
        row[x * 3 + 1] = static_cast<char>((colour >> 8) & 0xFF);
        row[x * 3 + 2] = static_cast<char>((colour >> 16) & 0xFF);
    }
    for (int y = 0; y < size; ++y)
        bytes += row;
    return bytes;
}

// What the welcome page shows at a few points of the left picture and of the small picture at the top
// right (client coordinates in pixels, inside both pictures in either layout).
struct PicturePoints {
    std::vector<unsigned> left;
    std::vector<unsigned> small;
};

PicturePoints PicturesShown(HWND window) {
    Settle(window);
    const ScreenPixels pixels = CapturePixels(window);
    RECT frame;
    RECT client;
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int dx = origin.x - frame.left;
    const int dy = origin.y - frame.top;
    PicturePoints shown;
    for (const POINT at : {POINT{10, 20}, POINT{60, 120}, POINT{100, 250}, POINT{30, 300}})
        shown.left.push_back(PixelAt(pixels, dx + at.x, dy + at.y));
    for (const POINT at : {POINT{client.right - 40, 34}, POINT{client.right - 30, 20}})
        shown.small.push_back(PixelAt(pixels, dx + at.x, dy + at.y));
    return shown;
}

// WIZARDLEFTIMAGE and WIZARDSMALLIMAGE replace the built-in pictures; a picture file that is missing
// leaves the built-in one in its place.
TEST(WizardPictures, TheDefinitionsPicturesReplaceTheBuiltInOnesAndMissingOnesKeepThem) {
    constexpr unsigned kLeft = 0x1F8F3F;
    constexpr unsigned kSmall = 0xC03070;
    const struct {
        const wchar_t* name;
        std::vector<std::wstring> gui;
        bool custom;
    } cases[] = {
        {L"Pictures Built In", {L"GUITYPE:WIZARD1"}, false},
        {L"Pictures Own",
         {L"GUITYPE:WIZARD1", L"WIZARDLEFTIMAGE:left.bmp", L"WIZARDSMALLIMAGE:small.bmp"},
         true},
        {L"Pictures Missing",
         {L"GUITYPE:WIZARD1", L"WIZARDLEFTIMAGE:gone.bmp", L"WIZARDSMALLIMAGE:\\gone too.bmp"},
         false},
    };
    std::optional<PicturePoints> builtIn;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        TestPackage package = WizardPackage(L"wizard-pictures", {c.name, c.gui});
        package.WriteFile(L"left.bmp", SolidBitmap(kLeft, 8));
        package.WriteFile(L"small.bmp", SolidBitmap(kSmall, 8));
        RunningProgram setup(package.SetupPath(), L"", package.Folder());
        HWND window = WaitForWizard(setup, c.name);
        ASSERT_NE(window, nullptr);
        const PicturePoints shown = PicturesShown(window);
        Screenshot(window, L"wizard-" + ToLower(std::wstring(c.name)));
        for (const unsigned colour : shown.left)
            EXPECT_EQ(colour == kLeft, c.custom) << std::hex << colour;
        for (const unsigned colour : shown.small)
            EXPECT_EQ(colour == kSmall, c.custom) << std::hex << colour;
        if (!builtIn) {
            // A picture, not the plain fill drawn when there is none.
            const COLORREF fill = GetSysColor(COLOR_HIGHLIGHT);
            const unsigned plain = (GetRValue(fill) << 16) | (GetGValue(fill) << 8) | GetBValue(fill);
            EXPECT_NE(shown.left, std::vector<unsigned>(shown.left.size(), plain));
            builtIn = shown;
        } else if (!c.custom) {
            EXPECT_EQ(shown.left, builtIn->left);
            EXPECT_EQ(shown.small, builtIn->small);
        }
        ASSERT_TRUE(ClickButton(window, L"Cancel"));
        ASSERT_TRUE(setup.Wait(kEnd));
        EXPECT_EQ(setup.ExitCode(), 22u);
    }
}

// The information file: only a byte-order mark is skipped, so a plain ANSI file keeps its first
// characters; a file named but missing ends the run with 26.
TEST(WizardWindow, InformationFileKeepsItsFirstCharacters) {
    const struct {
        const wchar_t* name;
        std::string bytes; // empty: no file
        const wchar_t* text;
    } cases[] = {
        {L"Info Ansi", "Terms start here.", L"Terms start here."},
        {L"Info Utf8", "\xEF\xBB\xBFTerms in UTF-8.", L"Terms in UTF-8."},
        {L"Info Utf16", "\xFF\xFET\0e\0r\0m\0s\0"s, L"Terms"},
        {L"Info Missing", "", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        TestPackage package = WizardPackage(
            L"wizard-info", {c.name, {L"GUITYPE:WIZARD1"}, {}, {}, {L"ENGLISH<USE>\\terms.txt"}});
        if (!c.bytes.empty())
            package.WriteFile(L"terms.txt", c.bytes);
        RunningProgram setup(package.SetupPath(), L"", package.Folder());
        HWND window = WaitForWizard(setup, c.name);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(ClickButton(window, L"Next"));
        if (c.bytes.empty()) {
            HWND notice = WaitForWindow(setup.ProcessId(), L"Notice");
            ASSERT_NE(notice, nullptr);
            EXPECT_TRUE(
                Contains(StaticTexts(notice),
                         L"The license/disclaimer file specified for this language cannot be found."));
            ASSERT_TRUE(ClickButton(notice, L"OK"));
            ASSERT_TRUE(setup.Wait(kEnd));
            EXPECT_EQ(setup.ExitCode(), 26u);
            continue;
        }
        ASSERT_TRUE(WaitUntil([&] { return Visible(window, L"I do not agree to this"); }, 10000));
        const std::vector<Control> controls = ControlsOf(window);
        const Control* box = FindControlByClass(controls, L"Edit");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text, c.text);
        ASSERT_TRUE(ClickButton(window, L"Cancel"));
        ASSERT_TRUE(setup.Wait(kEnd));
        EXPECT_EQ(setup.ExitCode(), 22u);
    }
}

// A held install (the gated component waits in its registration) shows how far it has come in steps
// of 5 percent; the run goes on to 100 % when the gate opens.
TEST(WizardProgress, LabelPassesThroughFivePercentStepsToTheTop) {
    const struct {
        const wchar_t* name;
        const wchar_t* setting;
        bool selfDrawn;
    } cases[] = {
        // The system's bar needs visual styles: without them the wizard draws its own.
        {L"Wizard Progress", L"", IsThemeActive() == FALSE},
        {L"Wizard Old Bar", L"FORCEOLDPROGRESSBAR:1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        WizardParts parts{c.name,
                          {},
                          {L"REGISTRATIONMODE:2"},
                          {L"hello.txt<TO><PROGRAMFOLDER>", L"gate.dll<TO><PROGRAMFOLDER>\\gate.dll"}};
        if (*c.setting)
            parts.gui.push_back(c.setting);
        TestPackage package = WizardPackage(L"wizard-progress", parts);
        ASSERT_TRUE(AddGatedComponent(package));
        RegistrationGate gate;
        RunningProgram setup(package.SetupPath(), L"", package.Folder());
        HWND window = WaitForWizard(setup, c.name);
        ASSERT_NE(window, nullptr);
        const std::wstring folder = FolderLabel(window);
        RemoveTree(folder);
        ASSERT_TRUE(ClickButton(window, L"Next >"));

        // Every value the display shows, read as often as the machine allows.
        std::vector<std::wstring> seen;
        auto look = [&] {
            HWND text = ProgressText(window);
            const std::wstring value = text ? StoredText(text) : L"";
            if (!value.empty() && (seen.empty() || seen.back() != value))
                seen.push_back(value);
        };
        ASSERT_TRUE(gate.WaitArrived());
        look();
        ASSERT_FALSE(seen.empty());
        const std::wstring held = seen.back();
        EXPECT_EQ(ShowsChildOfClass(window, L"ZEVProgressPicture"), c.selfDrawn);
        EXPECT_EQ(ShowsChildOfClass(window, L"msctls_progress32"), !c.selfDrawn);
        Screenshot(window, c.selfDrawn ? L"wizard-progress-self-drawn" : L"wizard-progress-themed");
        gate.Open();
        ASSERT_TRUE(WaitUntil(
            [&] {
                look();
                return StoredVisible(window, L"OK") && ProgressText(window) == nullptr;
            },
            kEnd));

        // Steps of 5 from the held value up to 100, never back.
        int previous = -1;
        for (const std::wstring& value : seen) {
            const int percent = std::stoi(value.substr(0, value.size() - 1));
            EXPECT_EQ(percent % 5, 0) << std::string(value.begin(), value.end());
            EXPECT_GE(percent, previous);
            previous = percent;
        }
        const int heldPercent = std::stoi(held.substr(0, held.size() - 1));
        EXPECT_GT(heldPercent, 0);
        EXPECT_LT(heldPercent, 100);
        EXPECT_EQ(seen.back(), L"100%");
        ASSERT_TRUE(ClickButton(window, L"OK"));
        ASSERT_TRUE(setup.Wait(kEnd));
        EXPECT_EQ(setup.ExitCode(), 0u);
        RemoveTree(folder);
    }
}

// Cancel while the install runs: before the uninstall information exists the run puts back what it
// did; once it exists (here: while the installing page stays up after the install) the installed
// uninstaller removes it. Either way the machine is as before, the log says so and the run ends with 22.
TEST(WizardCancel, CancelWhileInstallingPutsTheMachineBack) {
    const struct {
        const wchar_t* name;
        bool
            held; // cancel while the gated component holds the file phase, else after the install's last step
    } cases[] = {
        {L"Wizard Cancel Files", true},
        {L"Wizard Cancel Late", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        // The run makes the program folder below one that the machine has before.
        const std::wstring parent = L"C:\\zev-e2e\\" + std::wstring(c.name);
        const std::wstring folder = JoinPath(parent, L"App");
        RemoveTree(parent);
        MakeFolders(parent);
        WizardParts parts{c.name, {L"GUITYPE:WIZARD3"}, {L"KEEPLOGFILE:1", L"REGISTRATIONMODE:2"}};
        if (c.held)
            parts.install = {L"hello.txt<TO><PROGRAMFOLDER>", L"gate.dll<TO><PROGRAMFOLDER>\\gate.dll"};
        TestPackage package = WizardPackage(L"wizard-cancel-install", parts);
        ASSERT_TRUE(AddGatedComponent(package));
        RegistrationGate gate;
        std::vector<std::wstring> folders = ShortcutFolders();
        folders.push_back(parent);
        // The gated component's own registration is not the run's to undo.
        auto changes = [&](const MachineSnapshot& before) {
            std::vector<std::wstring> found;
            for (const std::wstring& difference :
                 Differences(before, TakeSnapshot(folders, SoftwareKeys()))) {
                if (!Contains(ToUpper(difference), L"\\ZEVTEST"))
                    found.push_back(difference);
            }
            return found;
        };
        const MachineSnapshot before = TakeSnapshot(folders, SoftwareKeys());
        DeleteFileW(LogPath(c.name).c_str());

        RunningProgram setup(package.SetupPath(), L"/D=\"" + folder + L"\"", package.Folder());
        HWND window = NextIntoNewFolder(setup, c.name, folder);
        ASSERT_NE(window, nullptr);
        if (c.held) {
            ASSERT_TRUE(gate.WaitArrived());
            Screenshot(window, L"wizard-cancel-held");
            // Pressed now, handled when the install lets its windows run again.
            ASSERT_TRUE(ClickStored(window, L"Cancel"));
            gate.Open();
        } else {
            // 95 %: every step of the install is done, the page stays up a little longer.
            ASSERT_TRUE(WaitUntil(
                [&] {
                    HWND text = ProgressText(window);
                    return text && StoredText(text) == L"95%";
                },
                kEnd));
            ASSERT_TRUE(platform::FileExists(JoinPath(folder, L"hello.txt")));
            ASSERT_TRUE(ClickButton(window, L"Cancel"));
        }
        HWND notice = WaitForWindow(setup.ProcessId(), L"Notice", kEnd);
        ASSERT_NE(notice, nullptr);
        Screenshot(notice, L"wizard-cancel-notice");
        EXPECT_TRUE(Contains(StaticTexts(notice), L"You have cancelled the installation.  The program is not "
                                                  L"installed."));
        ASSERT_TRUE(ClickButton(notice, L"OK"));
        ASSERT_TRUE(setup.Wait(kEnd));
        EXPECT_EQ(setup.ExitCode(), 22u);

        // The uninstaller deletes itself once it has ended.
        EXPECT_TRUE(WaitUntil([&] { return changes(before).empty(); }, kEnd));
        for (const std::wstring& difference : changes(before))
            ADD_FAILURE() << std::string(difference.begin(), difference.end());
        const std::vector<std::wstring> log = LogLines(LogPath(c.name));
        EXPECT_TRUE(InOrder(log, {L"**USER CANCELLED INSTALLATION!**", L"", L"**INSTALL FAILED!**"}));
        const std::vector<std::wstring> steps = StepTexts(log);
        EXPECT_EQ(std::find(steps.begin(), steps.end(), L" - END Writing Uninstall Info File") != steps.end(),
                  !c.held);
        DeleteFileW(LogPath(c.name).c_str());
        RemoveTree(parent);
    }
}

} // namespace
} // namespace zev::test
