/*
 * Shows a modal window about a missing required component and carries out its installation in one
 * of three ways: mode 2 only offers the download web page, mode 4 runs installers shipped with the
 * package, and other modes run the component downloader. Show builds the labels and buttons for
 * the mode and starts the modal loop. OnCommand then sends clicks to Install, Webpage or the
 * cancel path, and busy_ blocks further clicks while one of them runs. Only a successful install
 * sets installed_ and closes the window with true. The failure and cancel paths set SetupExitCode,
 * where they do, and then go through EndWithoutComponent.
 */
#include "ui/frmMissingRequirement1.h"

#include <commctrl.h>

#include "checks/missing_components.h"
#include "log/install_log.h"
#include "platform/internet.h"
#include "run/end_setup.h"
#include "run/exit_codes.h"
#include "run/language.h"
#include "run/notices.h"
#include "run/texts.h"
#include "ui/dialog_window.h"
#include "ui/window_support.h"

namespace zev::ui {

namespace {

constexpr wchar_t kClassName[] = L"ZEVfrmMissingRequirement1";
constexpr int kIdTitle = 1001;
constexpr int kIdLine1 = 1002;
constexpr int kIdLine2 = 1003;
constexpr int kIdLine3 = 1004;
constexpr int kIdWebpage = 1005;
constexpr int kIdInstall = 1006;
constexpr COLORREF kDarkRed = RGB(0x80, 0, 0);
// The heights, in twips, of the white band behind the labels: the full band, and the shorter one
// used when the third line is not needed.
constexpr int kBandHeight = 2895;
constexpr int kClosedUpBand = 2400;

class MissingRequirementWindow : public DialogWindow {
public:
    MissingRequirementWindow(Setup& setup, int mode) : setup_(setup), mode_(mode) {}

    bool Show(HWND owner) {
        const RunState& run = setup_.run;
        const MissingRequirement& r = setup_.checks.Requirement;
        // A LanguageBase of 0 counts as 100 here, the English base, which alone gets the built-in
        // English captions.
        const int base = run.LanguageBase == 0 ? 100 : run.LanguageBase;
        // The welcome splash is closed first, when a callback for it is set.
        if (setup_.ui.closeWelcome)
            setup_.ui.closeWelcome();
        if (!CreateFrame(kClassName, Text(run, 73), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0,
                         owner))
            return false;
        // Only systems with a major version of 6 or higher get the white band; on older ones
        // OnPaint and OnMessage leave the window's own look.
        band_ = setup_.system.OsMajor >= 6;
        HFONT large = LanguageFont(Font(L"Arial", 11.25, true), 0, base);
        HFONT title = LanguageFont(Font(L"Arial", 11.25, true, true), 0, base);
        HFONT normal = LanguageFont(Font(L"Arial", 9.75), 0, base);

        HWND label2 = AddControl(L"STATIC", setup_.settings.NAME + L" - " + Text(run, 25),
                                 SS_LEFT | SS_NOPREFIX, kIdTitle, title);
        SetTextColour(label2, kDarkRed);
        Place(label2, 240, 120, 6645, 360);
        HWND line1 = AddControl(L"STATIC", Text(run, 74) + L" " + r.RequirementProgram, SS_LEFT | SS_NOPREFIX,
                                kIdLine1, large);
        Place(line1, 240, 600, 6645, 600);
        line2_ = AddControl(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kIdLine2, normal);
        Place(line2_, 240, 1320, 6645, 1065);
        HWND line3 = AddControl(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kIdLine3, normal);
        Place(line3, 240, 2400, 6645, 420);

        webpage_ =
            AddControl(L"BUTTON", L"Go to download webpage", BS_PUSHBUTTON | WS_TABSTOP, kIdWebpage, large);
        install_ =
            AddControl(L"BUTTON", L"Download && Install", BS_PUSHBUTTON | WS_TABSTOP, kIdInstall, large);
        // The action buttons' captions stay in English in every language; in mode 4, non-English
        // runs take the Install caption from text 10.
        cancel_ = AddControl(L"BUTTON", base == 100 ? L"Cancel Install" : Text(run, 28),
                             BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, normal);

        bool closeUp = false;
        HWND shown = nullptr;
        // Mode 2 shows only the web page button with two lines of text. The other modes show the
        // Install button. Mode 4, and the downloader without a longer-wait note, hide the third
        // line.
        if (mode_ == 2) {
            shown = webpage_;
            SetWindowTextW(line2_, Text(run, 75).c_str());
            SetWindowTextW(line3, Text(run, 76).c_str());
        } else {
            shown = install_;
            if (mode_ == 4) {
                SetWindowTextW(line2_, Text(run, 86).c_str());
                SetWindowTextW(install_, base == 100 ? L"Start Install" : Text(run, 10).c_str());
                SetWindowTextW(cancel_, Text(run, 11).c_str());
                closeUp = true;
            } else {
                SetWindowTextW(line2_, Text(run, 77).c_str());
                if (r.RequirementLongerWait)
                    SetWindowTextW(line3, Text(run, 78).c_str());
                else
                    closeUp = true;
            }
            // The Install button gets the UAC shield on major version 6 and later when the user is
            // not an administrator or UacState is 0, 3 or 6.
            if (setup_.system.OsMajor > 5 && (!setup_.system.IsAdmin || setup_.checks.UacState == 0 ||
                                              setup_.checks.UacState == 3 || setup_.checks.UacState == 6))
                SendMessageW(install_, BCM_SETSHIELD, 0, TRUE);
        }
        // Only one of the two action buttons stays visible; both are placed at the same spot.
        ShowWindow(shown == webpage_ ? install_ : webpage_, SW_HIDE);
        bandHeight_ = kBandHeight;
        int buttonTop = 3120;
        // Closing up hides the third line, shrinks the band to 2400 twips and moves the buttons up
        // to 2580 twips from the 3120 they would otherwise use.
        if (closeUp) {
            ShowWindow(line3, SW_HIDE);
            bandHeight_ = kClosedUpBand;
            buttonTop = kClosedUpBand + 180;
        }
        Place(webpage_, 240, buttonTop, 3855, 495);
        Place(install_, 240, buttonTop, 3855, 495);
        Place(cancel_, 4440, buttonTop, 2415, 495);
        // The visible action button becomes the default one, so Enter presses it.
        SendMessageW(shown, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        // Tall enough for the buttons in their lower place (the window keeps its height when closed up).
        SetClientSize(Tx(6945), Ty(3120 + 495 + 180));
        CenterOnScreen(window_);
        SetFocus(shown);
        RunModal(owner);
        return installed_;
    }

private:
    void OnPaint(HDC dc) override {
        if (!band_)
            return;
        // The band is 7095 twips wide, a little wider than the 6945-twip client, and runs from the
        // top down to bandHeight_.
        RECT rect{0, 0, Tx(7095), Ty(bandHeight_)};
        FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }

    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        // The labels stand on the white band (before Vista on the window's own colour).
        if (message != WM_CTLCOLORSTATIC || !band_)
            return false;
        auto dc = reinterpret_cast<HDC>(wParam);
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        // The title stays dark red on the band; other labels take the system window text colour.
        SetTextColor(dc, id == kIdTitle ? kDarkRed : GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, RGB(255, 255, 255));
        // The stock white brush is returned as the background for every static control on the
        // band.
        result = reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
        return true;
    }

    void OnCommand(int id, int code, HWND) override {
        // While busy_ is set, clicks that arrive as an installer or notice runs are ignored. Once
        // the window has ended, no further action starts.
        if (code != BN_CLICKED || busy_ || Ended())
            return;
        busy_ = true;
        if (id == kIdInstall)
            Install();
        else if (id == kIdWebpage)
            Webpage();
        else if (id == IDCANCEL)
            EndWithoutComponent(setup_, false);
        busy_ = false;
    }

    // Closing by the user keeps a code already set; while an installer runs there is nothing to close.
    void OnClose() override {
        // Closing the window is ignored while an action is running.
        if (!busy_ && !Ended())
            EndWithoutComponent(setup_, true);
    }

    void Notice(const std::wstring& text) {
        setup_.run.TheCaptionLine = text;
        ShowNotice(setup_);
    }

    bool English() const { return setup_.run.LanguageBase == 0 || setup_.run.LanguageBase == 100; }

    void Install() {
        // The Install and Cancel buttons are hidden and the window repainted before the installer
        // starts, so they cannot be pressed while it runs.
        ShowWindow(install_, SW_HIDE);
        ShowWindow(cancel_, SW_HIDE);
        UpdateWindow(window_);
        if (mode_ == 4) {
            SetWindowTextW(line2_, (Text(setup_.run, 20) + Text(setup_.run, 21)).c_str());
            UpdateWindow(window_);
            // Mode 4 runs the included installers. If they could not start, the run is logged,
            // given kExitComponentInstallerNotStarted and ended. Installed closes with true, and
            // any other outcome goes to InstallFailed.
            const IncludedInstall install = InstallIncludedComponents(setup_);
            if (install.outcome == ComponentInstall::NotStarted) {
                Notice(L"Error: The installation program " + install.lastCommand +
                       L" could not be started. The component was not installed and thus this program can "
                       L"not be "
                       L"installed.");
                LogEarlyFailure(setup_, NotInstalledText(setup_.checks.Requirement.RequirementProgram));
                setup_.run.SetupExitCode = kExitComponentInstallerNotStarted;
                EndSetup(setup_);
            }
            if (install.outcome == ComponentInstall::Installed)
                return Installed();
            return InstallFailed(English()
                                     ? L"ERROR: For some reason, the installation did not succeed or there "
                                       L"is some other problem.  Installation will now end."
                                     : Text(setup_.run, 80));
        }
        // The downloader path. If the downloader could not start, the exit code becomes
        // kExitComponentMissing and the web page is offered instead. Installed is confirmed with
        // text 79, and any other outcome fails with text 80.
        const ComponentInstall outcome = RunComponentDownloader(setup_);
        if (outcome == ComponentInstall::NotStarted) {
            Notice(English()
                       ? L"Error: Could not run the downloader.  You must manually download and install this "
                         L"component."
                       : Text(setup_.run, 80));
            setup_.run.SetupExitCode = kExitComponentMissing;
            return Webpage();
        }
        if (outcome == ComponentInstall::Installed) {
            Notice(Text(setup_.run, 79));
            return Installed();
        }
        InstallFailed(Text(setup_.run, 80));
    }

    void Installed() {
        installed_ = true;
        EndModal();
    }

    void InstallFailed(const std::wstring& text) {
        // The failure code kExitComponentInstallFailed is set first. The web page is then opened
        // only when GetInternetState reports a connection.
        Notice(text);
        setup_.run.SetupExitCode = kExitComponentInstallFailed;
        std::wstring type;
        if (platform::GetInternetState(type))
            Webpage();
        EndWithoutComponent(setup_, true);
    }

    void Webpage() {
        // The web page is opened before the run ends without the component.
        OpenRequirementPage(setup_);
        EndWithoutComponent(setup_, true);
    }

    Setup& setup_;
    int mode_;
    // band_ starts true and is set by Show from the system's major version before anything is
    // painted.
    bool band_ = true;
    int bandHeight_ = kBandHeight;
    bool busy_ = false;
    bool installed_ = false;
    HWND line2_ = nullptr;
    HWND webpage_ = nullptr;
    HWND install_ = nullptr;
    HWND cancel_ = nullptr;
};

} // namespace

bool frmMissingRequirement1(Setup& setup, HWND owner, int mode) {
    MissingRequirementWindow window(setup, mode);
    return window.Show(owner);
}

} // namespace zev::ui
