// The classic window and its dialogs under Wine with the UI driver: the window and its folder
// controls, Install Now with the create-folder question, the installing message and the success
// dialog, Cancel, the agreement dialog, the failure notice, passive and silent runs, and languages.
// Every window met is kept as a screenshot.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

#include "core/text.h"
#include "harness/definition_text.h"
#include "harness/environment.h"
#include "harness/install_checks.h"
#include "harness/machine.h"
#include "harness/package.h"
#include "harness/ui_driver.h"
#include "harness/waits.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "shared/expected_texts.h"

namespace zev::test {
namespace {

using namespace std::literals;

// Time allowed, in milliseconds, for setup to end after the last action.
constexpr DWORD kEnd = 30000;

// Two passes: the first call with no buffer returns the UTF-8 size, the second fills the string; a
// size of zero or less gives an empty string.
std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
}

// Filled in member order by the tests' braces, so { name, gui } leaves the rest empty.
struct DefinitionParts {
    std::wstring name = {};
    std::vector<std::wstring> gui = {};
    std::vector<std::wstring> miscellaneous = {};
    std::vector<std::wstring> install = {};
    std::vector<std::wstring> disclaimer = {}; // the section is left out when empty
};

// GUITYPE:CLASSIC always comes first among the GUI lines; an empty install list becomes one line
// copying hello.txt into the program folder.
std::vector<std::wstring> ClassicDefinition(const DefinitionParts& parts) {
    DefinitionSections sections;
    sections.name = parts.name;
    sections.gui = {L"GUITYPE:CLASSIC"};
    sections.gui.insert(sections.gui.end(), parts.gui.begin(), parts.gui.end());
    sections.miscellaneous = parts.miscellaneous;
    sections.disclaimer = parts.disclaimer;
    sections.install =
        parts.install.empty() ? std::vector<std::wstring>{L"hello.txt<TO><PROGRAMFOLDER>"} : parts.install;
    return DefinitionLines(sections);
}

// Every classic package carries hello.txt, the default install source.
TestPackage ClassicPackage(const std::wstring& folder, const DefinitionParts& parts) {
    TestPackage package(folder);
    package.CopySetup();
    package.WriteFile(L"hello.txt", "hello\r\n");
    package.WriteDefinition(ClassicDefinition(parts));
    return package;
}

// For example, "Classic Main" gives "Classic Main 1.0 Setup Program", the main window title the
// tests wait for.
std::wstring MainTitle(const std::wstring& name) {
    return name + L" 1.0 Setup Program";
}

// Clicks a button by posting its command: the window's answer may be a long install or a modal dialog,
// which a sent click would wait for.
bool Click(HWND window, const std::wstring& text) {
    const std::vector<Control> controls = ControlsOf(window);
    const Control* button = FindControl(controls, text);
    // Without a control of that text nothing is posted and false is returned, so the caller's
    // assertion fails.
    if (!button)
        return false;
    // Same message a real button sends its parent: control id and BN_CLICKED in wParam, button
    // handle in lParam; the result only says the message was queued, not handled.
    return PostMessageW(window, WM_COMMAND, MAKEWPARAM(button->id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(button->handle)) != FALSE;
}

// False both for an absent control and for a hidden one.
bool Visible(HWND window, const std::wstring& text) {
    const std::vector<Control> controls = ControlsOf(window);
    const Control* control = FindControl(controls, text);
    return control && control->visible;
}

// The first Edit control is the folder box; an empty text is returned when none is found.
std::wstring FolderBox(HWND window) {
    const std::vector<Control> controls = ControlsOf(window);
    const Control* box = FindControlByClass(controls, L"Edit");
    return box ? box->text : L"";
}

// An ASSERT here returns only from this helper, so the calling test goes on.
void TypeFolder(HWND window, const std::wstring& folder) {
    const std::vector<Control> controls = ControlsOf(window);
    const Control* box = FindControlByClass(controls, L"Edit");
    ASSERT_NE(box, nullptr);
    SetText(box->handle, folder);
}

bool Contains(const std::wstring& text, const std::wstring& part) {
    return text.find(part) != std::wstring::npos;
}

TEST(ClassicWindow, InstallsIntoATypedFolderAndOpensTheProgram) {
    // Two levels that do not exist, so Install Now has to ask whether to create the folder.
    const std::wstring folder = L"C:\\zev-e2e\\ClassicMain\\Deep";
    RemoveTree(L"C:\\zev-e2e\\ClassicMain");
    TestPackage package =
        ClassicPackage(L"classic-main",
                       {L"Classic Main",
                        {L"STARTMENUCHECKVISIBLE:1"},
                        {L"OPENPROGRAM:mark.bat", L"OPENREADME:readme.txt<UNCHECKED>", L"REGISTRATIONMODE:2"},
                        {L"hello.txt<TO><PROGRAMFOLDER>", L"mark.bat<TO><PROGRAMFOLDER>",
                         L"readme.txt<TO><PROGRAMFOLDER>", L"gate.dll<TO><PROGRAMFOLDER>\\gate.dll"}});
    package.WriteFile(L"mark.bat", "@echo started> \"%~dp0started.txt\"\r\n");
    package.WriteFile(L"readme.txt", "read me\r\n");
    // The gate is opened only after the installing message has been captured.
    ASSERT_TRUE(AddGatedComponent(package));
    RegistrationGate gate;
    RunningProgram setup(package.SetupPath(), L"", package.Folder());
    ASSERT_TRUE(setup.Started());

    // The window with its captions, options and the default folder.
    HWND window = WaitForWindow(setup.ProcessId(), MainTitle(L"Classic Main"));
    ASSERT_NE(window, nullptr);
    Screenshot(window, L"classic-window");
    const std::wstring texts = StaticTexts(window);
    // The sentence must match exactly, including its double spaces.
    for (const wchar_t* text : {L"Classic Main Setup",
                                L"Select the folder in which you wish to install Classic Main.  When you are "
                                L"ready, click the 'Install "
                                L"Now' button and Classic Main will be installed.",
                                L"Drive:", L"Folder:", L"Selected Folder:"})
        EXPECT_TRUE(Contains(texts, text)) << "missing: " << std::string(text, text + wcslen(text));
    // The Install Now caption holds a line break, so it is matched with CR LF.
    for (const wchar_t* box : {L"Put in Programs folder", L"Place shortcut on Start Menu",
                               L"Place shortcut on Desktop", L"Install\r\nNow!", L"Cancel"})
        EXPECT_TRUE(Visible(window, box)) << std::string(box, box + wcslen(box));
    // Restore Defaults stays hidden while the default folder is shown.
    EXPECT_FALSE(Visible(window, L"Restore Defaults"));
    const std::wstring defaultFolder = FolderBox(window);
    EXPECT_TRUE(EndsWith(defaultFolder, L"\\Classic Main 1.0"))
        << std::string(defaultFolder.begin(), defaultFolder.end());

    // Typing another folder offers Restore Defaults, which puts the default back and goes.
    TypeFolder(window, folder);
    EXPECT_TRUE(Visible(window, L"Restore Defaults"));
    Screenshot(window, L"classic-window-changed");
    ASSERT_TRUE(Click(window, L"Restore Defaults"));
    // The posted click is handled later, so the box is polled for up to 10 seconds before the
    // exact check.
    EXPECT_TRUE(WaitUntil([&] { return FolderBox(window) == defaultFolder; }, 10000));
    EXPECT_EQ(FolderBox(window), defaultFolder);
    EXPECT_FALSE(Visible(window, L"Restore Defaults"));

    // Install Now into a folder that does not exist: the question first.
    TypeFolder(window, folder);
    ASSERT_TRUE(Click(window, L"Install\r\nNow!"));
    HWND question = WaitForWindow(setup.ProcessId(), L"Create Folder?");
    ASSERT_NE(question, nullptr);
    Screenshot(question, L"classic-create-folder");
    EXPECT_TRUE(Contains(StaticTexts(question),
                         L"The folder you selected does not exist.  Would you like to create "
                         L"this folder and install to it?"));
    ASSERT_TRUE(Click(question, L"Yes"));

    HWND installing = WaitForStoredWindow(setup.ProcessId(), L"Installing Classic Main",
                                          L"Installing Classic Main.  Please wait...");
    ASSERT_NE(installing, nullptr);
    Screenshot(installing, L"classic-installing");
    EXPECT_TRUE(Contains(StoredStaticTexts(installing), L"Installing Classic Main.  Please wait..."));
    gate.Open();

    HWND success = WaitForWindow(setup.ProcessId(), L"Install Successful");
    ASSERT_NE(success, nullptr);
    Screenshot(success, L"classic-success");
    EXPECT_TRUE(Contains(StaticTexts(success),
                         L"Classic Main 1.0 has been successfully installed on your computer!"));
    // OPENPROGRAM gives a checked box, while OPENREADME with <UNCHECKED> gives an unchecked one.
    const std::vector<Control> boxes = ControlsOf(success);
    const Control* open = FindControl(boxes, L"Open the Classic Main program when you click OK");
    const Control* readme = FindControl(boxes, L"Open the README file when you click OK");
    ASSERT_NE(open, nullptr);
    ASSERT_NE(readme, nullptr);
    EXPECT_TRUE(open->checked);
    EXPECT_FALSE(readme->checked);
    // With the program box checked, OK starts mark.bat, which writes started.txt beside itself.
    ASSERT_TRUE(Click(success, L"OK"));

    ASSERT_TRUE(setup.Wait(kEnd));
    EXPECT_EQ(setup.ExitCode(), 0u);
    EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"hello.txt")));
    EXPECT_TRUE(WaitForFile(JoinPath(folder, L"started.txt"), 15000)) << "the program was not started";
    // A successful install leaves no log.
    EXPECT_FALSE(platform::FileExists(LogPath(L"Classic Main")));
}

TEST(ClassicWindow, CancelAndClosingEndWith22AndLeaveNothing) {
    const struct {
        const wchar_t* name;
        // How the window is left: the Cancel button or a posted WM_CLOSE.
        std::function<void(HWND)> leave;
    } cases[] = {
        {L"Classic Cancel", [](HWND window) { EXPECT_TRUE(Click(window, L"Cancel")); }},
        {L"Classic Close", [](HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        TestPackage package = ClassicPackage(L"classic-cancel", {c.name});
        RunningProgram setup(package.SetupPath(), L"", package.Folder());
        HWND window = WaitForWindow(setup.ProcessId(), MainTitle(c.name));
        ASSERT_NE(window, nullptr);
        // The default folder is read before leaving, so its absence afterwards shows nothing was
        // installed.
        const std::wstring folder = FolderBox(window);
        c.leave(window);
        ASSERT_TRUE(setup.Wait(kEnd));
        // Both ways of leaving end with code 22.
        EXPECT_EQ(setup.ExitCode(), 22u);
        EXPECT_FALSE(platform::FolderExists(folder));
        EXPECT_FALSE(platform::FileExists(LogPath(c.name)));
    }
}

TEST(ClassicWindow, AltF11AndAltF12Inform) {
    const struct {
        WPARAM key;
        const wchar_t* text;
    } cases[] = {
        {VK_F12,
         L"The installation log file will not be deleted and will be opened when the installer closes. It "
         L"will be named 'Install Log-Classic Keys.txt'."},
        {VK_F11,
         L"An attempt will be made to create a System Restore point prior to install, but note that it may "
         L"not be created if one was previously created within the last 24 hours."},
    };
    TestPackage package = ClassicPackage(L"classic-keys", {L"Classic Keys"});
    RunningProgram setup(package.SetupPath(), L"", package.Folder());
    HWND window = WaitForWindow(setup.ProcessId(), MainTitle(L"Classic Keys"));
    ASSERT_NE(window, nullptr);
    for (const auto& c : cases) {
        // Alt held: the context bit of the key message.
        PostMessageW(window, WM_SYSKEYDOWN, c.key, 1 | (1 << 29));
        HWND information = WaitForWindow(setup.ProcessId(), L"Information");
        ASSERT_NE(information, nullptr);
        Screenshot(information, c.key == VK_F12 ? L"classic-alt-f12" : L"classic-alt-f11");
        EXPECT_TRUE(Contains(StaticTexts(information), c.text));
        ASSERT_TRUE(PressButton(information, L"OK"));
        // The dialog must be gone before the next key, or the next wait could find this
        // Information window again.
        EXPECT_TRUE(WaitUntil([information] { return !IsWindow(information); }, 10000));
    }
    // After both keys the window still answers, and Cancel ends with 22.
    ASSERT_TRUE(Click(window, L"Cancel"));
    ASSERT_TRUE(setup.Wait(kEnd));
    EXPECT_EQ(setup.ExitCode(), 22u);
}

TEST(ClassicDisclaimer, ShownBeforeTheInstallAsLabelOrTextBox) {
    // The section's text is its lines, each with CR LF: 525 characters fit a label, 526 need the box.
    auto terms = [](std::size_t length) {
        std::wstring text;
        while (text.size() < length)
            text += L"These are the terms. ";
        return Trim(text.substr(0, length));
    };
    const std::wstring labelText = terms(523);
    const std::wstring boxText = terms(524);
    const struct {
        const wchar_t* name;
        std::vector<std::wstring> section;
        const wchar_t* expectedClass;
        std::wstring expectedText;
        // True clicks Install and expects hello.txt; false clicks Cancel and expects code 22 and
        // no log.
        bool install; // Install, else Cancel
    } cases[] = {
        {L"Terms Label", {labelText}, L"Static", labelText, false},
        {L"Terms Box", {boxText}, L"Edit", boxText, false},
        // A file for the language wins over the default one; its byte-order mark is skipped.
        {L"Terms File",
         {L"ENGLISH<USE>terms-en.txt", L"DEFAULT<USE>terms-other.txt"},
         L"Edit",
         L"English terms",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        // Each case installs into its own folder, typed before Install Now.
        const std::wstring folder = L"C:\\zev-e2e\\" + std::wstring(c.name);
        RemoveTree(folder);
        TestPackage package = ClassicPackage(L"classic-terms", {c.name, {}, {}, {}, c.section});
        package.WriteFile(L"terms-en.txt", "\xFF\xFE"
                                           "E\0n\0g\0l\0i\0s\0h\0 \0t\0e\0r\0m\0s\0"sv);
        package.WriteFile(L"terms-other.txt", "..Other terms");
        RunningProgram setup(package.SetupPath(), L"", package.Folder());
        HWND window = WaitForWindow(setup.ProcessId(), MainTitle(c.name));
        ASSERT_NE(window, nullptr);
        TypeFolder(window, folder);
        // The folder exists, so no create-folder question comes before the terms.
        MakeFolders(folder);
        ASSERT_TRUE(Click(window, L"Install\r\nNow!"));

        HWND terms = WaitForWindow(setup.ProcessId(), std::wstring(c.name) + L" 1.0 Information");
        ASSERT_NE(terms, nullptr);
        // substr(6) drops "Terms ", so the pictures are named classic-disclaimer-label, -box and
        // -file.
        Screenshot(terms, L"classic-disclaimer-" + ToLower(std::wstring(c.name).substr(6)));
        bool found = false;
        for (const Control& control : ControlsOf(terms)) {
            // Line breaks are removed and the text trimmed before comparing, since the section's
            // lines arrive with CR LF.
            if (Trim(ReplaceAllNoCase(control.text, L"\r\n", L"")) == c.expectedText) {
                found = true;
                EXPECT_TRUE(EqualsNoCase(control.className, c.expectedClass));
            }
        }
        EXPECT_TRUE(found);
        EXPECT_TRUE(Contains(StaticTexts(terms),
                             L"If you proceed with the install, you are stating that you have read "
                             L"this, understand it, and agree to it."));
        // The install waits for the answer.
        EXPECT_FALSE(platform::FileExists(JoinPath(folder, L"hello.txt")));
        if (c.install) {
            ASSERT_TRUE(Click(terms, L"Install"));
            HWND success = WaitForWindow(setup.ProcessId(), L"Install Successful");
            ASSERT_NE(success, nullptr);
            ASSERT_TRUE(Click(success, L"OK"));
            ASSERT_TRUE(setup.Wait(kEnd));
            EXPECT_EQ(setup.ExitCode(), 0u);
            EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"hello.txt")));
        } else {
            ASSERT_TRUE(Click(terms, L"Cancel"));
            ASSERT_TRUE(setup.Wait(kEnd));
            EXPECT_EQ(setup.ExitCode(), 22u);
            EXPECT_FALSE(platform::FileExists(JoinPath(folder, L"hello.txt")));
            EXPECT_FALSE(platform::FileExists(LogPath(c.name)));
        }
    }
}

// The disclaimer file cannot be read, so setup shows a Notice and ends with code 26.
TEST(ClassicDisclaimer, UnreadableFileEndsWith26) {
    TestPackage package = ClassicPackage(L"classic-terms-unreadable",
                                         {L"Terms Unreadable", {}, {}, {}, {L"DEFAULT<USE>license.txt"}});
    // A folder where the file should be: it exists, but cannot be read as a file.
    MakeFolders(package.Path(L"license.txt"));
    RunningProgram setup(package.SetupPath(), L"", package.Folder());
    HWND window = WaitForWindow(setup.ProcessId(), MainTitle(L"Terms Unreadable"));
    ASSERT_NE(window, nullptr);
    // The default folder is kept; the notice comes as soon as Install Now is clicked.
    ASSERT_TRUE(Click(window, L"Install\r\nNow!"));
    HWND notice = WaitForWindow(setup.ProcessId(), L"Notice");
    ASSERT_NE(notice, nullptr);
    Screenshot(notice, L"classic-disclaimer-unreadable");
    EXPECT_TRUE(
        Contains(StaticTexts(notice), L"The file: " + package.Path(L"license.txt") +
                                          L" that contains information about the program cannot be accessed "
                                          L"or is having trouble being read correctly."));
    ASSERT_TRUE(Click(notice, L"OK"));
    ASSERT_TRUE(setup.Wait(kEnd));
    EXPECT_EQ(setup.ExitCode(), 26u);
}

TEST(ClassicFailure, NoticeOffersToKeepTheLogInTheProgramFolder) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        // The same failing install runs twice, once keeping the log and once not.
        const std::wstring name = keep ? L"Classic Fail Keep" : L"Classic Fail Drop";
        const std::wstring folder = L"C:\\zev-e2e\\" + name;
        RemoveTree(folder);
        // The folder exists beforehand, so no create-folder question appears.
        MakeFolders(folder);
        TestPackage package = ClassicPackage(
            L"classic-fail",
            {name,
             {},
             {},
             {L"ERRORGENERATE:1", L"hello.txt<TO><PROGRAMFOLDER>", L"missing.txt<TO><PROGRAMFOLDER>"}});
        // The log cannot lie beside the package, nor in the temporary folder where the package lies: it
        // goes to the program folder, where only the notice's box keeps it after the rollback.
        MakeFolders(LogPath(name));
        RunningProgram setup(package.SetupPath(), L"", package.Folder());
        HWND window = WaitForWindow(setup.ProcessId(), MainTitle(name));
        ASSERT_NE(window, nullptr);
        TypeFolder(window, folder);
        ASSERT_TRUE(Click(window, L"Install\r\nNow!"));

        HWND notice = WaitForWindow(setup.ProcessId(), L"Notice");
        ASSERT_NE(notice, nullptr);
        if (keep)
            Screenshot(notice, L"classic-failure-notice");
        EXPECT_TRUE(Contains(StaticTexts(notice), L"Setup error: " + expected::kInstallFailed));
        const std::vector<Control> controls = ControlsOf(notice);
        const Control* box = FindControl(controls, L"Don't remove Installation LOG file");
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->visible);
        EXPECT_FALSE(box->checked);
        // Sets the notice's box to the case before OK decides the log's fate.
        SetCheck(box->handle, keep);
        ASSERT_TRUE(Click(notice, L"OK"));
        ASSERT_TRUE(setup.Wait(kEnd));
        // A failed install ends with code 3 and rolls back the copied files.
        EXPECT_EQ(setup.ExitCode(), 3u);
        // The log's own file name in the program folder exists exactly when the box was checked.
        EXPECT_EQ(platform::FileExists(JoinPath(folder, platform::NameOf(LogPath(name)))), keep);
        EXPECT_FALSE(platform::FileExists(JoinPath(folder, L"hello.txt")));
        // Removes the folder that stood in for the log path.
        RemoveTree(LogPath(name));
    }
}

TEST(ClassicPassive, InstallingMessageAndNoClick) {
    const std::wstring folder = L"C:\\zev-e2e\\ClassicPassive";
    RemoveTree(folder);
    TestPackage package = ClassicPackage(
        L"classic-passive", {L"Classic Passive",
                             {},
                             {L"REGISTRATIONMODE:2"},
                             {L"hello.txt<TO><PROGRAMFOLDER>", L"gate.dll<TO><PROGRAMFOLDER>\\gate.dll"}});
    ASSERT_TRUE(AddGatedComponent(package));
    RegistrationGate gate;
    // /PASSIVE shows the installing message but no window that needs a click.
    RunningProgram setup(package.SetupPath(), L"/PASSIVE /D=\"" + folder + L"\"", package.Folder());

    HWND installing = WaitForStoredWindow(setup.ProcessId(), L"Installing Classic Passive",
                                          L"Installing Classic Passive.  Please wait...");
    ASSERT_NE(installing, nullptr);
    Screenshot(installing, L"classic-passive-installing");
    EXPECT_TRUE(Contains(StoredStaticTexts(installing), L"Installing Classic Passive.  Please wait..."));
    gate.Open();

    ASSERT_TRUE(setup.Wait(kEnd));
    EXPECT_EQ(setup.ExitCode(), 0u);
    EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"hello.txt")));
}

TEST(ClassicPassive, SilentShowsNothing) {
    const std::wstring folder = L"C:\\zev-e2e\\ClassicSilent";
    RemoveTree(folder);
    TestPackage package = ClassicPackage(L"classic-silent", {L"Classic Silent"});
    RunningProgram setup(package.SetupPath(), L"/SILENT /D=\"" + folder + L"\"", package.Folder());
    // A silent run shows no window, up to the end wait.
    EXPECT_FALSE(ShowedAWindow(setup, kEnd));
    ASSERT_TRUE(setup.Wait(kEnd));
    EXPECT_EQ(setup.ExitCode(), 0u);
    EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"hello.txt")));
}

TEST(ClassicPassive, RestartSuppressedEndsWith3010) {
    const std::wstring folder = L"C:\\zev-e2e\\ClassicRestart";
    RemoveTree(folder);
    // REBOOT:1 asks for a restart; with /NORESTART setup ends with 3010 instead of restarting.
    TestPackage package = ClassicPackage(L"classic-restart", {L"Classic Restart", {}, {L"REBOOT:1"}});
    const RunResult result = package.Run(L"/PASSIVE /NORESTART /D=\"" + folder + L"\"", kEnd);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 3010u);
    EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"hello.txt")));
}

// A language besides English: the window and a dialog in it. Wine takes the code page from the locale of
// the test run, which CTest sets for these suites (LANG): a language the code page cannot show would
// fall back to English.
struct LanguageCase {
    const wchar_t* name;
    // The GUI line choosing the language, as passed into the definition.
    const wchar_t* useLanguage;
    const wchar_t* setupProgram; // text 2
    const wchar_t* createFolder; // text 16
    // Base name of the screenshots; the question's picture adds "-question".
    const wchar_t* picture;
};

void ShowsTheLanguage(const LanguageCase& c) {
    const std::wstring folder = L"C:\\zev-e2e\\" + std::wstring(c.name);
    RemoveTree(folder);
    TestPackage package = ClassicPackage(L"classic-language", {c.name, {c.useLanguage}});
    RunningProgram setup(package.SetupPath(), L"", package.Folder());
    ASSERT_TRUE(setup.Started());
    // The title built from the language's own text proves the window is in that language.
    HWND window = WaitForWindow(setup.ProcessId(), std::wstring(c.name) + L" 1.0 " + c.setupProgram);
    ASSERT_NE(window, nullptr) << "the window is not in the language: "
                               << Utf8(TitleOf(WaitForWindow(setup.ProcessId(), L"", 1000)));
    Screenshot(window, c.picture);
    // The English Install Now caption must not appear.
    EXPECT_FALSE(Visible(window, L"Install\r\nNow!"));

    // A dialog in the same language: the create-folder question, answered No.
    TypeFolder(window, JoinPath(folder, L"x"));
    // Buttons are reached by id here, since their captions are translated and Click matches by
    // text.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    HWND question = WaitForWindow(setup.ProcessId(), c.createFolder);
    ASSERT_NE(question, nullptr);
    Screenshot(question, std::wstring(c.picture) + L"-question");
    // No declines the folder, so nothing is created.
    PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([question] { return !IsWindow(question); }, 10000));
    // Cancel ends setup with 22.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(setup.Wait(kEnd));
    EXPECT_EQ(setup.ExitCode(), 22u);
    EXPECT_FALSE(platform::FolderExists(folder));
}

TEST(ClassicRussian, WindowAndQuestionInRussian) {
    ShowsTheLanguage({L"Classic Russian", L"USELANGUAGE:12", L"Программа установки", L"Создать папку?",
                      L"classic-russian"});
}

TEST(ClassicJapanese, WindowAndQuestionInJapanese) {
    ShowsTheLanguage({L"Classic Japanese", L"USELANGUAGE:8", L"セットアップ プログラム",
                      L"フォルダーを作成しますか?", L"classic-japanese"});
}

} // namespace
} // namespace zev::test
