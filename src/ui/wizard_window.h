/*
 * Declares the wizard window: a dialog window that is also the install action's user interface, so
 * the shared install flow calls its overrides while the wizard's pages stay on screen. It keeps
 * the resolved style, layout mode, language extra and screen size, the page shown, the decoded
 * pictures with their GDI bitmaps, the fonts and the handles of its child controls. Only the
 * constructor, Create and the install action overrides are public. Page changes, layout and
 * painting are private and reached through the message overrides.
 */
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/handles.h"
#include "run/setup.h"
#include "ui/InstallNow.h"
#include "ui/dialog_window.h"
#include "ui/gif_animation.h"
#include "ui/key_preview.h"
#include "ui/png_image.h"
#include "ui/progress_display.h"
#include "ui/wizard_buttons.h"
#include "ui/wizard_captions.h"
#include "ui/wizard_layout.h"

namespace zev::ui {

// The wizard window (`frmWizard1`). The pages and their controls are in frmWizard1.cpp; the install,
// the cancel while installing and the finish page in wizard_install.cpp.
class WizardWindow : public DialogWindow, public InstallActionUi {
public:
    explicit WizardWindow(Setup& setup);
    ~WizardWindow() override;
    bool Create();

    // InstallActionUi: the install action shared with the classic window runs inside this window.
    bool ConfirmDisclaimer(const std::wstring& file) override;
    bool AskCreateFolder() override;
    void ShowInstalling() override;
    void InstallDone(unsigned long elapsedMs) override;
    void CloseInstalling() override;
    void ShowSuccess(bool restartRequired) override;
    void ReturnToFolderChoice() override;

private:
    // The image is optional, so a picture that does not decode leaves it empty. The bitmap is held
    // by a UniqueGdiObject, with its width and height kept beside it.
    struct Picture {
        std::optional<DecodedImage> image;
        platform::UniqueGdiObject bitmap;
        int width = 0;
        int height = 0;
    };

    // Loading and layout (frmWizard1.cpp).
    void ResolveLayout();
    void LoadPictures();
    void MakeFonts();
    void CreateControls();
    void SetWizardCaptions();
    void SetCheckBoxes();
    void MakeSureLocLabelFits();
    void LayoutControls();
    void PlaceButtons();
    void ShowPage(WizardPage page);
    void ScalePictures();
    RECT TwipsRect(int left, int top, int width, int height) const;

    // The welcome and information pages (frmWizard1.cpp).
    void NextPressed();
    void NextOnWelcome();
    bool ShowInformation();
    void AgreementChosen(bool agreed);
    void ResetObjectsToFirstScreen();
    void ChangeFolder();
    void CopyChoices();
    bool BoxShown(HWND box) const;
    void CancelPressed();

    // The install and the finish page (wizard_install.cpp).
    void StartInstall();
    void CancelDuringInstall();
    void StopInstallingDisplay();
    void FinishPressed();

    // Messages.
    void OnCommand(int id, int code, HWND control) override;
    void OnClose() override;
    void OnPaint(HDC dc) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void DrawButton(const DRAWITEMSTRUCT& item);
    HBRUSH ControlBackground(HDC dc, HWND control);

    // A reference: the window does not own the Setup, which must outlive it.
    Setup& setup_;
    // Declared before the members that follow it, so it is constructed before them and destroyed
    // after all of them, including the pictures and gif_.
    platform::ComInitialization com_;
    KeyPreview preview_;
    WizardStyle style_;
    // Starts at 0, which EnlargedLayout reads as the base layout.
    int mode_ = 0;
    int languageExtra_ = 0;
    bool windows7_ = false;
    bool hidePrograms_ = false;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    WizardCaptions captions_;
    // The wizard starts on the welcome page.
    WizardPage page_ = WizardPage::Welcome;
    int WhichScreen = 1;
    bool NextLocked = false;
    std::wstring RealCaption;
    bool animation_ = false;
    bool progressShown_ = false;
    bool finishing_ = false;
    bool finishShown_ = false;
    bool restartShown_ = false;

    Picture left_;
    Picture small_;
    bool resampleLeft_ = false;

    // Plain font handles, which their type does not release, unlike pathBrush_.
    HFONT titleFont_ = nullptr;
    HFONT textFont_ = nullptr;
    HFONT instructionsFont_ = nullptr;
    HFONT linkFont_ = nullptr;
    HFONT agreeFont_ = nullptr;
    HFONT buttonFont_ = nullptr;
    HFONT okFont_ = nullptr;
    HFONT percentFont_ = nullptr;
    platform::UniqueGdiObject pathBrush_;

    HWND title_ = nullptr;
    HWND instructions_ = nullptr;
    HWND path_ = nullptr;
    HWND change_ = nullptr;
    HWND more_ = nullptr;
    HWND programs_ = nullptr;
    HWND startMenu_ = nullptr;
    HWND desktop_ = nullptr;
    HWND allUsers_ = nullptr;
    HWND currentUser_ = nullptr;
    HWND infoText_ = nullptr;
    HWND agree_ = nullptr;
    HWND disagree_ = nullptr;
    HWND openProgram_ = nullptr;
    HWND readme_ = nullptr;
    HWND restartText_ = nullptr;
    HWND reboot_ = nullptr;
    HWND next_ = nullptr;
    HWND back_ = nullptr;
    HWND cancel_ = nullptr;
    HWND finish_ = nullptr;
    ProgressDisplay progress_;
    GifAnimation gif_;
};

} // namespace zev::ui
