#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "harness/process_runner.h"

namespace zev::test {

// Finds and drives the windows of another process through window messages, as a person would with
// the mouse, and keeps a picture of each window it drives.
struct Control {
    HWND handle = nullptr;
    int id = 0;
    std::wstring className;
    std::wstring text;
    bool visible = false;
    bool checked = false;
};

// The first visible top-level window of process `processId` whose title is `title` (any title when
// empty), once its thread has finished making it and answers messages; null after `timeoutMs`.
HWND WaitForWindow(DWORD processId, const std::wstring& title, DWORD timeoutMs = 20000);
// The same, for a window whose static texts also contain `text` (the second of two windows with one
// title, say).
HWND WaitForWindowSaying(DWORD processId, const std::wstring& title, const std::wstring& text,
                         DWORD timeoutMs = 20000);
// True when the running program showed a window of its own at any time until it ended (or until
// `timeoutMs`).
bool ShowedAWindow(RunningProgram& program, DWORD timeoutMs);

std::wstring TitleOf(HWND window);
// The visible windows of a process with their titles and texts, for a failure message.
std::wstring DescribeWindows(DWORD processId);
std::vector<Control> ControlsOf(HWND window);
// The texts of the window's static controls joined by line feeds (the message of a dialog).
std::wstring StaticTexts(HWND window);
const Control* FindControl(const std::vector<Control>& controls, const std::wstring& text);
// The first control of that window class ("Edit", "Button", ...; any case).
const Control* FindControlByClass(const std::vector<Control>& controls, const std::wstring& className);

// Presses the button with that text; false when there is none.
bool PressButton(HWND window, const std::wstring& text);
void SetCheck(HWND control, bool checked);

// The classic window of process `processId`: types `folder` (one that does not exist yet) into the
// folder box, presses Install Now and answers the "Create Folder?" question with Yes; false when a step
// found no window or control.
bool InstallIntoNewFolder(DWORD processId, HWND window, const std::wstring& folder);
void SetText(HWND control, const std::wstring& text);

// The window's pixels as the screen shows them now: rows of blue, green and red bytes, bottom up, each
// padded to four bytes; empty when the window has no size.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::string bits;
};
ScreenPixels CapturePixels(HWND window);
// The colour of one captured pixel as 0xRRGGBB (x and y from the top left); 0 outside the capture.
unsigned PixelAt(const ScreenPixels& pixels, int x, int y);

// Saves the window as it shows on the screen to the artefacts folder as "<name>.bmp".
void Screenshot(HWND window, const std::wstring& name);

// Presses the button with that text as assistive technology and automation do: BM_CLICK sent to it from
// this process, without waiting for what the press starts (a modal dialog, the install). False when
// there is no such button.
bool ClickButton(HWND window, const std::wstring& text);

// Presses the button with that text by the mouse: the left button goes down and up over its middle
// (posted, so that what the press starts does not hold up the test). False when there is no such button.
bool MouseClick(HWND window, const std::wstring& text);

// The keyboard, as a person uses it: keys go to the window in the foreground, which must be `window`
// (waited for up to a few seconds); false when it did not come to the foreground.
bool PressKey(HWND window, WORD key, bool shift = false);
// Types the text into the control that has the keyboard focus in `window`.
bool TypeText(HWND window, const std::wstring& text);
// Characters delivered to one control as the keyboard delivers them to the focused one, wherever the
// focus is.
void PostCharacters(HWND control, const std::wstring& text);
// The control that has the keyboard focus in the thread of `window`; null when none.
HWND FocusedControl(HWND window);
// Waits until `control` has the keyboard focus (keys are handled in the program's own time).
bool WaitForFocus(HWND window, HWND control, DWORD timeoutMs = 5000);

// While a program's window thread is busy (an install holding it) it answers no messages: these read the
// texts the window system itself keeps.
std::wstring StoredText(HWND window);
// The stored texts of the window's children, each followed by a line feed.
std::wstring StoredStaticTexts(HWND window);
// Presses a button found by its stored text (the run's thread may be held): BM_CLICK, handled when the
// thread lets its windows run again.
bool ClickStored(HWND window, const std::wstring& text);
// The visible window of the process with that stored title, once its children's texts hold `text`.
HWND WaitForStoredWindow(DWORD processId, const std::wstring& title, const std::wstring& text,
                         DWORD timeoutMs = 20000);

// Waits until the window is destroyed or hidden; false after `timeoutMs`.
bool WaitForWindowGone(HWND window, DWORD timeoutMs = 20000);

} // namespace zev::test
