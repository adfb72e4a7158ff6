// The classic window and its dialogs answer every way of pressing a button: BM_CLICK sent from another
// process (what assistive technology and automation do) and the keyboard (Enter, Escape, Space, Tab),
// each run to its outcome: the next dialog, the window back, or the end of the run.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/text.h"
#include "harness/environment.h"
#include "harness/machine.h"
#include "harness/package.h"
#include "harness/ui_driver.h"
#include "harness/waits.h"
#include "platform/file_system.h"

namespace zev::test {
namespace {

constexpr DWORD kEnd = 30000;

const std::wstring kNoFolder = L"Error: You have not selected a folder to install to.";

// A classic package; with an agreement every dialog of an interactive install can be met.
TestPackage DialogPackage(const std::wstring& folder, const std::wstring& name,
                          const std::vector<std::wstring>& gui, bool withTerms) {
    TestPackage package(folder);
    package.CopySetup();
    package.WriteFile(L"hello.txt", "hello\r\n");
    std::vector<std::wstring> lines = {L"<PROGRAMINFO>",  L"NAME:" + name, L"VERSION:1.0",
                                       L"</PROGRAMINFO>", L"<GUI>",        L"GUITYPE:CLASSIC"};
    lines.insert(lines.end(), gui.begin(), gui.end());
    lines.push_back(L"</GUI>");
    if (withTerms)
        lines.insert(lines.end(), {L"<DISCLAIMER>", L"These are the terms.", L"</DISCLAIMER>"});
    lines.insert(lines.end(), {L"<INSTALL>", L"hello.txt<TO><PROGRAMFOLDER>", L"</INSTALL>"});
    package.WriteDefinition(lines);
    return package;
}

// An interactive run of such a package, its window shown (null when it did not come).
struct ClassicRun {
    ClassicRun(const std::wstring& folder, const std::wstring& programName,
               const std::vector<std::wstring>& gui = {}, bool withTerms = true)
        : name(programName), package(DialogPackage(folder, programName, gui, withTerms)),
          setup(package.SetupPath(), L"", package.Folder()),
          window(WaitForWindow(setup.ProcessId(), programName + L" 1.0 Setup Program")) {}

    HWND Dialog(const std::wstring& title) { return WaitForWindow(setup.ProcessId(), title); }
    HWND Agreement() { return Dialog(name + L" 1.0 Information"); }
    HWND FolderBox() const {
        const std::vector<Control> controls = ControlsOf(window);
        const Control* box = FindControlByClass(controls, L"Edit");
        return box ? box->handle : nullptr;
    }
    // The window is usable again once the dialog over it has gone.
    bool EnabledAgain() const {
        return WaitUntil([this] { return IsWindowEnabled(window) != FALSE; }, 20000);
    }

    std::wstring name;
    TestPackage package;
    RunningProgram setup;
    HWND window;
};

TEST(DialogClicks, EveryDialogAnswersAClickFromAnotherProcess) {
    const std::wstring folder = L"C:\\zev-e2e\\Dialog Clicks";
    RemoveTree(folder);
    ClassicRun run(L"dialog-clicks", L"Dialog Clicks");
    ASSERT_NE(run.window, nullptr);

    // Install Now without a folder: the agreement, then the notice.
    SetText(run.FolderBox(), L"");
    ASSERT_TRUE(ClickButton(run.window, L"Install\r\nNow!"));
    HWND terms = run.Agreement();
    ASSERT_NE(terms, nullptr);
    Screenshot(terms, L"dialog-clicks-disclaimer");
    ASSERT_TRUE(ClickButton(terms, L"Install"));
    HWND notice = run.Dialog(L"Notice");
    ASSERT_NE(notice, nullptr) << "the agreement's Install did not go on";
    Screenshot(notice, L"dialog-clicks-notice");
    EXPECT_NE(StaticTexts(notice).find(kNoFolder), std::wstring::npos);
    ASSERT_TRUE(ClickButton(notice, L"OK"));
    EXPECT_TRUE(WaitForWindowGone(notice));
    ASSERT_TRUE(run.EnabledAgain()) << "the notice's OK did not end it";

    // A new folder: the question, answered No, leaves the window for another choice.
    SetText(run.FolderBox(), folder);
    ASSERT_TRUE(ClickButton(run.window, L"Install\r\nNow!"));
    terms = run.Agreement();
    ASSERT_NE(terms, nullptr);
    ASSERT_TRUE(ClickButton(terms, L"Install"));
    HWND question = run.Dialog(L"Create Folder?");
    ASSERT_NE(question, nullptr);
    Screenshot(question, L"dialog-clicks-create-folder");
    ASSERT_TRUE(ClickButton(question, L"No"));
    EXPECT_TRUE(WaitForWindowGone(question));
    ASSERT_TRUE(run.EnabledAgain()) << "the question's No did not end it";
    EXPECT_FALSE(platform::FolderExists(folder));

    // Yes this time: the install, and the success dialog's OK ends the run.
    ASSERT_TRUE(ClickButton(run.window, L"Install\r\nNow!"));
    terms = run.Agreement();
    ASSERT_NE(terms, nullptr);
    ASSERT_TRUE(ClickButton(terms, L"Install"));
    question = run.Dialog(L"Create Folder?");
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(ClickButton(question, L"Yes"));
    HWND success = run.Dialog(L"Install Successful");
    ASSERT_NE(success, nullptr);
    Screenshot(success, L"dialog-clicks-success");
    ASSERT_TRUE(ClickButton(success, L"OK"));
    ASSERT_TRUE(run.setup.Wait(kEnd)) << "the success dialog's OK did not end the run";
    EXPECT_EQ(run.setup.ExitCode(), 0u);
    EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"hello.txt")));
}

TEST(DialogClicks, CancelEndsWith22) {
    const struct {
        const wchar_t* name;
        bool inTheAgreement; // Cancel of the agreement, else of the window
    } cases[] = {{L"Click Cancel Window", false}, {L"Click Cancel Terms", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        ClassicRun run(L"dialog-clicks-cancel", c.name);
        ASSERT_NE(run.window, nullptr);
        if (c.inTheAgreement) {
            ASSERT_TRUE(ClickButton(run.window, L"Install\r\nNow!"));
            HWND terms = run.Agreement();
            ASSERT_NE(terms, nullptr);
            ASSERT_TRUE(ClickButton(terms, L"Cancel"));
        } else {
            ASSERT_TRUE(ClickButton(run.window, L"Cancel"));
        }
        ASSERT_TRUE(run.setup.Wait(kEnd));
        EXPECT_EQ(run.setup.ExitCode(), 22u);
    }
}

TEST(DialogKeys, EveryDialogAnswersTheKeyboard) {
    const std::wstring folder = L"C:\\zev-e2e\\Dialog Keys";
    RemoveTree(folder);
    ClassicRun run(L"dialog-keys", L"Dialog Keys");
    ASSERT_NE(run.window, nullptr);
    HWND window = run.window;
    HWND box = run.FolderBox();

    // Shift+Tab from Install Now reaches the folder box with its text selected: Delete empties it, and
    // Enter installs.
    ASSERT_TRUE(PressKey(window, VK_TAB, true));
    ASSERT_TRUE(WaitForFocus(window, box));
    ASSERT_TRUE(PressKey(window, VK_DELETE));
    ASSERT_TRUE(PressKey(window, VK_RETURN));
    // The agreement opens on Cancel; Tab goes to Install, and Enter presses it.
    HWND terms = run.Agreement();
    ASSERT_NE(terms, nullptr);
    Screenshot(terms, L"dialog-keys-disclaimer");
    ASSERT_TRUE(PressKey(terms, VK_TAB));
    ASSERT_TRUE(PressKey(terms, VK_RETURN));
    HWND notice = run.Dialog(L"Notice");
    ASSERT_NE(notice, nullptr) << "Enter on the agreement's Install did not press it";
    EXPECT_NE(StaticTexts(notice).find(kNoFolder), std::wstring::npos);
    ASSERT_TRUE(PressKey(notice, VK_RETURN));
    EXPECT_TRUE(WaitForWindowGone(notice));
    ASSERT_TRUE(run.EnabledAgain());

    // Back in the window the focus is where it was: the folder is typed there.
    ASSERT_TRUE(WaitForFocus(window, box));
    ASSERT_TRUE(TypeText(window, folder));
    ASSERT_TRUE(PressKey(window, VK_RETURN));
    terms = run.Agreement();
    ASSERT_NE(terms, nullptr);
    ASSERT_TRUE(PressKey(terms, VK_TAB));
    ASSERT_TRUE(PressKey(terms, VK_SPACE));
    // The question opens on Yes; Tab and Enter answer No.
    HWND question = run.Dialog(L"Create Folder?");
    ASSERT_NE(question, nullptr);
    Screenshot(question, L"dialog-keys-create-folder");
    ASSERT_TRUE(PressKey(question, VK_TAB));
    ASSERT_TRUE(PressKey(question, VK_RETURN));
    EXPECT_TRUE(WaitForWindowGone(question));
    ASSERT_TRUE(run.EnabledAgain());
    EXPECT_FALSE(platform::FolderExists(folder)) << "Enter on No answered Yes";

    // Enter through every dialog, and Escape on the success dialog ends the run as OK does.
    ASSERT_TRUE(PressKey(window, VK_RETURN));
    terms = run.Agreement();
    ASSERT_NE(terms, nullptr);
    ASSERT_TRUE(PressKey(terms, VK_TAB));
    ASSERT_TRUE(PressKey(terms, VK_RETURN));
    question = run.Dialog(L"Create Folder?");
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(PressKey(question, VK_RETURN));
    HWND success = run.Dialog(L"Install Successful");
    ASSERT_NE(success, nullptr);
    Screenshot(success, L"dialog-keys-success");
    ASSERT_TRUE(PressKey(success, VK_ESCAPE));
    ASSERT_TRUE(run.setup.Wait(kEnd)) << "Escape did not close the success dialog";
    EXPECT_EQ(run.setup.ExitCode(), 0u);
    EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"hello.txt")));
}

TEST(DialogKeys, EscapeLeavesEachDialog) {
    enum class Where { Window, Agreement, Success };
    const struct {
        const wchar_t* name;
        Where where;
        DWORD exitCode;
    } cases[] = {
        {L"Keys Escape Window", Where::Window, 22},
        {L"Keys Escape Terms", Where::Agreement, 22},
        // Escape closes the success dialog, which acts as its OK.
        {L"Keys Escape Success", Where::Success, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        ClassicRun run(L"dialog-keys-escape", c.name, {}, c.where != Where::Success);
        ASSERT_NE(run.window, nullptr);
        const std::wstring folder = TitleOf(run.FolderBox());
        RemoveTree(folder);
        if (c.where != Where::Window) {
            // Enter installs into the default folder: no question before it.
            ASSERT_TRUE(PressKey(run.window, VK_RETURN));
            HWND dialog = c.where == Where::Agreement ? run.Agreement() : run.Dialog(L"Install Successful");
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(PressKey(dialog, VK_ESCAPE));
        } else {
            ASSERT_TRUE(PressKey(run.window, VK_ESCAPE));
        }
        ASSERT_TRUE(run.setup.Wait(kEnd));
        EXPECT_EQ(run.setup.ExitCode(), c.exitCode);
        EXPECT_EQ(platform::FileExists(JoinPath(folder, L"hello.txt")), c.exitCode == 0);
        RemoveTree(folder);
    }
}

TEST(ClassicFolderChange, TheMessageComesWithEachChange) {
    ClassicRun run(L"dialog-folder-change", L"Folder Change", {L"MSGONFOLDERCHANGE:Mind the folder."});
    ASSERT_NE(run.window, nullptr);
    // Each typed letter changes the folder: each brings the message.
    for (const wchar_t* letter : {L"D", L"E"}) {
        PostCharacters(run.FolderBox(), letter);
        HWND notice = run.Dialog(L"Notice");
        ASSERT_NE(notice, nullptr) << "no message after typing " << std::wstring(letter);
        EXPECT_NE(StaticTexts(notice).find(L"Mind the folder."), std::wstring::npos);
        ASSERT_TRUE(PressKey(notice, VK_RETURN));
        ASSERT_TRUE(WaitForWindowGone(notice));
        ASSERT_TRUE(run.EnabledAgain());
    }
    ASSERT_TRUE(PressKey(run.window, VK_ESCAPE));
    ASSERT_TRUE(run.setup.Wait(kEnd));
    EXPECT_EQ(run.setup.ExitCode(), 22u);
}

// The dialogs no window of a classic run opens, shown on their own by the dialog host.
struct LoneDialog {
    LoneDialog(const std::wstring& arguments, const std::wstring& title)
        : folder(L"dialog-host"),
          host(JoinPath(FixtureFolder(), L"dialog_host.exe"), arguments, folder.Folder()),
          window(WaitForWindow(host.ProcessId(), title)) {}
    // The dialog's answer: the host's exit code, once it has ended.
    DWORD Answer() { return host.Wait(kEnd) ? host.ExitCode() : 0; }

    TestPackage folder;
    RunningProgram host;
    HWND window;
};

enum class Press { Click, Keys };
struct Way {
    const wchar_t* what;
    Press press;
    std::vector<const wchar_t*> buttonsOrKeys; // a button's text, or key names: Tab, Enter, Space, Escape
    DWORD answer;
};

// Presses each key of `keys` in turn.
bool PressKeys(HWND window, const std::vector<const wchar_t*>& keys) {
    for (const std::wstring key : keys) {
        const WORD code = key == L"Tab"     ? VK_TAB
                          : key == L"Enter" ? VK_RETURN
                          : key == L"Space" ? VK_SPACE
                                            : VK_ESCAPE;
        if (!PressKey(window, code))
            return false;
    }
    return true;
}

bool Drive(HWND window, const Way& way) {
    if (way.press == Press::Keys)
        return PressKeys(window, way.buttonsOrKeys);
    return ClickButton(window, way.buttonsOrKeys.front());
}

TEST(LoneDialogs, QuestionAnswersClicksAndKeys) {
    const Way ways[] = {
        {L"click Yes", Press::Click, {L"Yes"}, 1},
        {L"click No", Press::Click, {L"No"}, 2},
        {L"Enter", Press::Keys, {L"Enter"}, 1},
        {L"Tab, Enter", Press::Keys, {L"Tab", L"Enter"}, 2},
        {L"Tab, Space", Press::Keys, {L"Tab", L"Space"}, 2},
        {L"Escape", Press::Keys, {L"Escape"}, 2},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(std::string(way.what, way.what + wcslen(way.what)));
        LoneDialog question(L"InstallQuestion", L"Setup");
        ASSERT_NE(question.window, nullptr);
        if (way.press == Press::Click && way.answer == 1) {
            Screenshot(question.window, L"dialog-install-question");
            // The host's package is no patch: the question speaks of an upgrade.
            EXPECT_NE(StaticTexts(question.window)
                          .find(L"In order to upgrade this program, it is important that one or more of your "
                                L"open programs be closed."),
                      std::wstring::npos);
        }
        ASSERT_TRUE(Drive(question.window, way));
        EXPECT_EQ(question.Answer(), way.answer);
    }
}

TEST(LoneDialogs, FolderDialogAnswersClicksAndKeys) {
    const std::wstring chosen = L"C:\\zev-e2e\\Chosen";
    const Way ways[] = {
        {L"click OK", Press::Click, {L"OK"}, 1},
        {L"click Cancel", Press::Click, {L"Cancel"}, 2},
        {L"Enter", Press::Keys, {L"Enter"}, 1},
        {L"Escape", Press::Keys, {L"Escape"}, 2},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(std::string(way.what, way.what + wcslen(way.what)));
        LoneDialog browse(L"frmFolderBrowse C:\\zev-e2e " + chosen, L"Select Folder");
        ASSERT_NE(browse.window, nullptr);
        if (way.press == Press::Click && way.answer == 1)
            Screenshot(browse.window, L"dialog-folder-browse");
        ASSERT_TRUE(Drive(browse.window, way));
        ASSERT_EQ(browse.Answer(), way.answer);
        if (way.answer == 1) {
            EXPECT_EQ(ReadAnsiFile(browse.folder.Path(L"dialog_host.txt")), chosen);
        }
    }

    // Tab through the drive list and the tree to the folder box, which takes a typed folder.
    LoneDialog browse(L"frmFolderBrowse C:\\zev-e2e " + chosen, L"Select Folder");
    ASSERT_NE(browse.window, nullptr);
    ASSERT_TRUE(PressKeys(browse.window, {L"Tab", L"Tab"}));
    const std::vector<Control> controls = ControlsOf(browse.window);
    const Control* box = FindControlByClass(controls, L"Edit");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(WaitForFocus(browse.window, box->handle));
    ASSERT_TRUE(TypeText(browse.window, L"C:\\zev-e2e\\Typed"));
    ASSERT_TRUE(PressKey(browse.window, VK_RETURN));
    ASSERT_EQ(browse.Answer(), 1u);
    EXPECT_EQ(ReadAnsiFile(browse.folder.Path(L"dialog_host.txt")), L"C:\\zev-e2e\\Typed");
}

} // namespace
} // namespace zev::test
