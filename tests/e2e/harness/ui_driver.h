#pragma once

#include <windows.h>

#include <string>
#include <vector>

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
// empty); null after `timeoutMs`.
HWND WaitForWindow(DWORD processId, const std::wstring& title, DWORD timeoutMs = 20000);

std::wstring TitleOf(HWND window);
std::vector<Control> ControlsOf(HWND window);
// The texts of the window's static controls joined by line feeds (the message of a dialog).
std::wstring StaticTexts(HWND window);
const Control* FindControl(const std::vector<Control>& controls, const std::wstring& text);

// Presses the button with that text; false when there is none.
bool PressButton(HWND window, const std::wstring& text);
void SetCheck(HWND control, bool checked);
void SetText(HWND control, const std::wstring& text);

// Saves the window as it shows on the screen to the artefacts folder as "<name>.bmp".
void Screenshot(HWND window, const std::wstring& name);

} // namespace zev::test
