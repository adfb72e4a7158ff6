/*
 * Shows the modal agreement window before a classic install. Disclaimer takes the text from a file
 * or from the settings, then lets DisclaimerInTextBox choose between a scrolling read-only edit
 * box and a plain label. DisclaimerWindow then lays out the controls and runs them modally.
 * Install only ends the modal loop, so Disclaimer returns; Cancel and closing go through EndSetup
 * instead.
 */
#include "ui/Disclaimer.h"

#include "log/install_log.h"
#include "platform/file_system.h"
#include "run/end_setup.h"
#include "run/exit_codes.h"
#include "run/notices.h"
#include "run/texts.h"
#include "ui/dialog_window.h"
#include "ui/disclaimer_text.h"
#include "ui/window_support.h"

namespace zev::ui {

namespace {

constexpr wchar_t kClassName[] = L"ZEVDisclaimer";
constexpr int kIdTitle = 1001;
constexpr int kIdText = 1002;
constexpr int kIdStatement = 1003;
constexpr int kIdInstall = 1004;
constexpr COLORREF kDarkBlue = RGB(0, 0, 0xC0);

class DisclaimerWindow : public DialogWindow {
public:
    DisclaimerWindow(Setup& setup, std::wstring text, bool inTextBox)
        : setup_(setup), text_(std::move(text)), inTextBox_(inTextBox) {}

    void Show(HWND owner) {
        const RunState& run = setup_.run;
        const Settings& s = setup_.settings;
        const std::wstring caption = s.NAME + s.VERSION + L" " + Text(run, 25);
        if (!CreateFrame(kClassName, caption, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, owner))
            return;
        // An unset base (0) is read as 100, and the same base picks the language fonts.
        const int base = run.LanguageBase == 0 ? 100 : run.LanguageBase;
        HFONT titleFont = LanguageFont(Font(L"Arial", 15.75, true, true), 0, base);
        HFONT textFont = LanguageFont(Font(L"MS Shell Dlg", 8), 0, base);
        // For bases up to 700, a name longer than 15 characters gets a larger Arial Install button
        // and a taller slot, 480 rather than 420.
        const bool bigInstall = base <= 700 && s.NAME.size() > 15;
        HFONT installFont = bigInstall ? Font(L"Arial", 14) : textFont;

        HWND title = AddControl(L"STATIC", caption, SS_CENTER | SS_NOPREFIX, kIdTitle, titleFont);
        SetTextColour(title, kDarkBlue);
        HWND text = inTextBox_
                        ? AddControl(L"EDIT", text_,
                                     ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP,
                                     kIdText, textFont, WS_EX_CLIENTEDGE)
                        : AddControl(L"STATIC", text_, SS_LEFT | SS_NOPREFIX, kIdText, textFont);
        HWND statement = AddControl(L"STATIC", Text(run, 27), SS_LEFT | SS_NOPREFIX, kIdStatement, textFont);
        HWND install =
            AddControl(L"BUTTON", Text(run, 29), BS_PUSHBUTTON | WS_TABSTOP, kIdInstall, installFont);
        HWND cancel = AddControl(L"BUTTON", Text(run, 11), BS_DEFPUSHBUTTON | WS_TABSTOP, IDCANCEL, textFont);

        Place(title, 240, 150, 8220, 480);
        Place(text, 240, 780, 8220, 3540);
        Place(statement, 240, 4440, 8220, 480);
        Place(install, 2520, 5100, 1680, bigInstall ? 480 : 420);
        Place(cancel, 4500, 5100, 1680, 420);
        SetClientSize(Tx(8700), Ty(5800));
        CenterOnScreen(window_);
        // Cancel is both the default button and the first focus, so agreeing takes a deliberate
        // press of Install.
        SetFocus(cancel);
        RunModal(owner);
    }

private:
    void OnCommand(int id, int, HWND) override {
        // Commands arriving after the modal loop has ended are ignored.
        if (Ended())
            return;
        if (id == kIdInstall) {
            EndModal();
        } else if (id == IDCANCEL) {
            // Cancel discards the install log and records the cancelled exit code before EndSetup.
            DiscardInstallLog(setup_);
            setup_.run.SetupExitCode = kExitCancelled;
            EndSetup(setup_);
        }
    }
    void OnClose() override {
        // Closing keeps an exit code that is already set and otherwise marks the run as cancelled;
        // unlike Cancel, it leaves the install log in place.
        if (setup_.run.SetupExitCode == 0)
            setup_.run.SetupExitCode = kExitCancelled;
        EndSetup(setup_);
    }

    Setup& setup_;
    std::wstring text_;
    bool inTextBox_;
};

} // namespace

void Disclaimer(Setup& setup, HWND owner, const std::wstring& file) {
    std::wstring text;
    bool inTextBox = false;
    const int type = setup.settings.DISCLAIMERTYPE;
    if (!file.empty()) {
        const auto bytes = platform::ReadFileBytes(file);
        // A file that cannot be read ends the run through Refuse with its own exit code.
        if (!bytes)
            Refuse(
                setup, kExitDisclaimerUnreadable,
                L"The file: " + file +
                    L" that contains information about the program cannot be accessed or is having trouble "
                    L"being read correctly.  Perhaps it is too long?  You cannot install this program.");
        std::size_t byteCount = 0;
        // DisclaimerFileText also reports the file's byte count, and that count, not the decoded
        // text's length, decides the box style.
        text = DisclaimerFileText(*bytes, byteCount);
        inTextBox = DisclaimerInTextBox(true, type, byteCount);
    } else {
        text = setup.settings.DisclaimerText;
        // Inline text is measured by its character count instead.
        inTextBox = DisclaimerInTextBox(false, type, text.size());
    }
    DisclaimerWindow window(setup, std::move(text), inTextBox);
    window.Show(owner);
}

} // namespace zev::ui
