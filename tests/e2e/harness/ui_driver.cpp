/*
 * Drives a program's windows from a test: it finds visible top-level windows of one process by
 * title and static text, lists their child controls, clicks buttons, sets text and checks, types
 * keys, and captures a window's pixels or writes them as a bitmap. Most messages go through
 * SendMessageTimeoutW with SMTO_ABORTIFHUNG, so a hung program cannot block the test for long, and
 * every wait polls a condition through WaitUntil. The "Stored" functions read each window's text
 * with InternalGetWindowText, which sends no message, for windows whose thread is busy and cannot
 * answer.
 */
#include "harness/ui_driver.h"

#include "core/text.h"
#include "harness/environment.h"
#include "harness/waits.h"
#include "platform/file_system.h"

namespace zev::test {

namespace {

// Passed to EnumWindows through its LPARAM; it points at the caller's strings, which outlive the
// enumeration.
struct Search {
    DWORD processId;
    const std::wstring* title;
    const std::wstring* text;
    HWND found;
};

// An empty title or text matches any window; the first match is stored and FALSE stops the
// enumeration.
BOOL CALLBACK MatchTopLevel(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window))
        return TRUE;
    if (!search->title->empty() && TitleOf(window) != *search->title)
        return TRUE;
    if (!search->text->empty() && StaticTexts(window).find(*search->text) == std::wstring::npos)
        return TRUE;
    search->found = window;
    return FALSE;
}

HWND FindTopLevel(DWORD processId, const std::wstring& title, const std::wstring& text) {
    Search search{processId, &title, &text, nullptr};
    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForTopLevel(DWORD processId, const std::wstring& title, const std::wstring& text, DWORD timeoutMs) {
    // The start time is taken before polling so that the rest of the time-out bounds the wait for
    // the window's thread below.
    const DWORD start = GetTickCount();
    HWND found = nullptr;
    if (!WaitUntil([&] { return (found = FindTopLevel(processId, title, text)) != nullptr; }, timeoutMs))
        return nullptr;
    // A window shows before its thread has made all of it; once the thread answers a message it is back in
    // its loop and the window is complete.
    const DWORD waited = GetTickCount() - start;
    DWORD_PTR ignored = 0;
    // For example a 10000 ms time-out after 3000 ms of polling leaves 7000 ms; if polling used all
    // of it, 1 ms. The reply is not checked, so the window is returned even if its thread never
    // answered.
    SendMessageTimeoutW(found, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, waited < timeoutMs ? timeoutMs - waited : 1,
                        &ignored);
    return found;
}

// EnumChildWindows visits all descendants, not only direct children. BM_GETCHECK is sent to every
// control; checked is true only for BST_CHECKED, so an indeterminate box or a control that ignores
// the message reads as unchecked.
BOOL CALLBACK CollectChild(HWND window, LPARAM parameter) {
    auto* controls = reinterpret_cast<std::vector<Control>*>(parameter);
    Control control;
    control.handle = window;
    control.id = GetDlgCtrlID(window);
    wchar_t className[128] = {};
    GetClassNameW(window, className, 128);
    control.className = className;
    control.text = TitleOf(window);
    control.visible = IsWindowVisible(window) != FALSE;
    DWORD_PTR state = 0;
    if (SendMessageTimeoutW(window, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state))
        control.checked = state == BST_CHECKED;
    controls->push_back(control);
    return TRUE;
}

} // namespace

HWND WaitForWindow(DWORD processId, const std::wstring& title, DWORD timeoutMs) {
    return WaitForTopLevel(processId, title, L"", timeoutMs);
}

HWND WaitForWindowSaying(DWORD processId, const std::wstring& title, const std::wstring& text,
                         DWORD timeoutMs) {
    return WaitForTopLevel(processId, title, text, timeoutMs);
}

bool ShowedAWindow(RunningProgram& program, DWORD timeoutMs) {
    // Empty title and text match any visible window of the program.
    const std::wstring any;
    bool shown = false;
    // Ends as soon as a window shows, or when the program has ended without one.
    WaitUntil(
        [&] {
            shown = FindTopLevel(program.ProcessId(), any, any) != nullptr;
            // A zero wait only checks whether the program has already ended.
            return shown || program.Wait(0);
        },
        timeoutMs);
    return shown;
}

std::wstring TitleOf(HWND window) {
    wchar_t buffer[4096] = {};
    DWORD_PTR length = 0;
    // The reply is the number of characters copied, and the 4096 buffer caps the text at 4095
    // characters; a window that does not answer within two seconds gives an empty title.
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                             2000, &length))
        return {};
    return std::wstring(buffer, length);
}

std::wstring DescribeWindows(DWORD processId) {
    // Each visible window of the process adds "[title: static texts] ", giving a one-line picture
    // for a failure message; the enumeration never stops early.
    struct Search {
        DWORD processId;
        std::wstring found;
    } search{processId, L""};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->processId && IsWindowVisible(window))
                s->found += L"[" + TitleOf(window) + L": " + StaticTexts(window) + L"] ";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<Control> ControlsOf(HWND window) {
    std::vector<Control> controls;
    EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&controls));
    return controls;
}

std::wstring StaticTexts(HWND window) {
    std::wstring text;
    for (const Control& control : ControlsOf(window)) {
        // Only controls of class Static, compared without case, with non-empty text count; they
        // are joined with line feeds.
        if (!EqualsNoCase(control.className, L"Static") || control.text.empty())
            continue;
        if (!text.empty())
            text += L"\n";
        text += control.text;
    }
    return text;
}

// The text must match exactly, case included; the first control in enumeration order wins, and the
// pointer stays valid only while the vector lives.
const Control* FindControl(const std::vector<Control>& controls, const std::wstring& text) {
    for (const Control& control : controls) {
        if (control.text == text)
            return &control;
    }
    return nullptr;
}

const Control* FindControlByClass(const std::vector<Control>& controls, const std::wstring& className) {
    for (const Control& control : controls) {
        if (EqualsNoCase(control.className, className))
            return &control;
    }
    return nullptr;
}

// The sent click waits up to five seconds for the program to handle it, so a click that opens a
// modal dialog blocks until that time-out; ClickButton avoids this.
bool PressButton(HWND window, const std::wstring& text) {
    const std::vector<Control> controls = ControlsOf(window);
    const Control* button = FindControl(controls, text);
    if (!button)
        return false;
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(button->handle, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    return true;
}

bool InstallIntoNewFolder(DWORD processId, HWND window, const std::wstring& folder) {
    const std::vector<Control> controls = ControlsOf(window);
    const Control* box = FindControlByClass(controls, L"Edit");
    if (!box)
        return false;
    SetText(box->handle, folder);
    // The caption holds a line break, so it is matched with CR LF; the create-folder question that
    // follows is then answered with Yes.
    if (!ClickButton(window, L"Install\r\nNow!"))
        return false;
    HWND question = WaitForWindow(processId, L"Create Folder?");
    return question && ClickButton(question, L"Yes");
}

void SetCheck(HWND control, bool checked) {
    DWORD_PTR ignored = 0;
    // The current state is read first and a click is sent only when it differs, so calling this
    // twice with the same value leaves the box as it is.
    const bool now = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (now != checked)
        SendMessageTimeoutW(control, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
}

void SetText(HWND control, const std::wstring& text) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                        5000, &ignored);
}

// Copies the screen under the window's rectangle, so anything covering the window is captured too;
// a window without a size gives an empty result.
ScreenPixels CapturePixels(HWND window) {
    ScreenPixels pixels;
    RECT rect;
    if (!GetWindowRect(window, &rect))
        return pixels;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return pixels;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A positive height makes a bottom-up bitmap, whose first row in memory is the window's bottom
    // row; PixelAt turns the rows back.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    SelectObject(memory, old);
    // Rows are padded to a multiple of 4 bytes: a 5-pixel row takes 15 bytes and is stored as 16.
    const int stride = ((width * 3 + 3) / 4) * 4;
    pixels.width = width;
    pixels.height = height;
    // The bits belong to the DIB section, so they are copied out before DeleteObject frees them.
    pixels.bits.assign(static_cast<const char*>(bits), static_cast<std::size_t>(stride) * height);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

unsigned PixelAt(const ScreenPixels& pixels, int x, int y) {
    const int stride = ((pixels.width * 3 + 3) / 4) * 4;
    // The row is counted from the bottom, and each pixel is stored blue, green, red; bytes 0x10
    // 0x20 0x30 give 0x302010. A point outside the picture gives 0, the same as black.
    const std::size_t at =
        static_cast<std::size_t>(pixels.height - 1 - y) * stride + static_cast<std::size_t>(x) * 3;
    if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height || at + 2 >= pixels.bits.size())
        return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(pixels.bits[at + i]); };
    return (byte(2) << 16) | (byte(1) << 8) | byte(0);
}

void Screenshot(HWND window, const std::wstring& name) {
    const ScreenPixels pixels = CapturePixels(window);
    if (pixels.bits.empty())
        return;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = pixels.width;
    header.biHeight = pixels.height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(pixels.bits.size());
    BITMAPFILEHEADER file{};
    // "BM" read as a little-endian WORD; the pixels start after the two headers, 54 bytes in.
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + header.biSizeImage;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(pixels.bits);
    // The file is named after the given name with ".bmp" added, in ArtifactsFolder.
    platform::WriteFileBytes(JoinPath(ArtifactsFolder(), name + L".bmp"), bytes);
}

// SendNotifyMessageW returns without waiting when the button belongs to another thread, so a click
// that opens a modal dialog does not block the test.
bool ClickButton(HWND window, const std::wstring& text) {
    const std::vector<Control> controls = ControlsOf(window);
    const Control* button = FindControl(controls, text);
    if (!button)
        return false;
    // Sent, not posted: the program handles it inside whatever loop waits for messages at the time.
    return SendNotifyMessageW(button->handle, BM_CLICK, 0, 0) != FALSE;
}

bool MouseClick(HWND window, const std::wstring& text) {
    const std::vector<Control> controls = ControlsOf(window);
    const Control* button = FindControl(controls, text);
    if (!button)
        return false;
    RECT rect{};
    GetClientRect(button->handle, &rect);
    // The centre in the button's client coordinates, for example (40, 12) for an 80 by 24 button;
    // both messages are posted, so this returns before the program has handled them.
    const LPARAM middle = MAKELPARAM((rect.right - rect.left) / 2, (rect.bottom - rect.top) / 2);
    return PostMessageW(button->handle, WM_LBUTTONDOWN, MK_LBUTTON, middle) != FALSE &&
           PostMessageW(button->handle, WM_LBUTTONUP, 0, middle) != FALSE;
}

namespace {

bool ComesToTheForeground(HWND window) {
    // SendInput goes to the foreground window, so keys are sent only once this window is
    // foreground; it waits up to five seconds and does not activate the window itself.
    return WaitUntil([window] { return GetForegroundWindow() == window; }, 5000);
}

INPUT KeyInput(WORD key, wchar_t character, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = character;
    // A non-zero character is sent as a Unicode character through the scan code field with no
    // virtual key; otherwise the virtual key is sent.
    input.ki.dwFlags = (character != 0 ? KEYEVENTF_UNICODE : 0) | (up ? KEYEVENTF_KEYUP : 0);
    return input;
}

bool Send(std::vector<INPUT> inputs) {
    // SendInput returns how many events it inserted; fewer than all counts as failure.
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

} // namespace

bool PressKey(HWND window, WORD key, bool shift) {
    if (!ComesToTheForeground(window))
        return false;
    std::vector<INPUT> inputs;
    // Shift is pressed before the key and released after it, so the program sees the shifted key.
    if (shift)
        inputs.push_back(KeyInput(VK_SHIFT, 0, false));
    inputs.push_back(KeyInput(key, 0, false));
    inputs.push_back(KeyInput(key, 0, true));
    if (shift)
        inputs.push_back(KeyInput(VK_SHIFT, 0, true));
    return Send(inputs);
}

bool TypeText(HWND window, const std::wstring& text) {
    if (!ComesToTheForeground(window))
        return false;
    std::vector<INPUT> inputs;
    // Each character is a press and a release, all given to one SendInput call so other input
    // cannot come between them.
    for (const wchar_t character : text) {
        inputs.push_back(KeyInput(0, character, false));
        inputs.push_back(KeyInput(0, character, true));
    }
    return Send(inputs);
}

void PostCharacters(HWND control, const std::wstring& text) {
    // Characters are posted straight to the control, so no foreground window is needed; lParam 1
    // is a repeat count of one, and failures are ignored.
    for (const wchar_t character : text)
        PostMessageW(control, WM_CHAR, character, 1);
}

HWND FocusedControl(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // Focus belongs to the window's GUI thread; nullptr when that thread's state cannot be read.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

bool WaitForFocus(HWND window, HWND control, DWORD timeoutMs) {
    return WaitUntil([&] { return FocusedControl(window) == control; }, timeoutMs);
}

std::wstring StoredText(HWND window) {
    wchar_t text[1024] = {};
    // Reads the text the window keeps without sending it a message, up to 1023 characters.
    const int length = InternalGetWindowText(window, text, 1024);
    return std::wstring(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

std::wstring StoredStaticTexts(HWND window) {
    std::wstring texts;
    // Only direct children are walked here, unlike ControlsOf, and each text, empty ones included,
    // ends with a line feed.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        texts += StoredText(child) + L"\n";
    return texts;
}

bool ClickStored(HWND window, const std::wstring& text) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // The first visible direct child whose stored text matches exactly is clicked without
        // waiting for the program.
        if (IsWindowVisible(child) && StoredText(child) == text)
            return SendNotifyMessageW(child, BM_CLICK, 0, 0) != FALSE;
    }
    return false;
}

HWND WaitForStoredWindow(DWORD processId, const std::wstring& title, const std::wstring& text,
                         DWORD timeoutMs) {
    struct Search {
        DWORD pid;
        const std::wstring* title;
        HWND found;
    };
    HWND found = nullptr;
    WaitUntil(
        [&] {
            Search search{processId, &title, nullptr};
            EnumWindows(
                [](HWND window, LPARAM parameter) -> BOOL {
                    auto* s = reinterpret_cast<Search*>(parameter);
                    DWORD owner = 0;
                    GetWindowThreadProcessId(window, &owner);
                    // The title must match the stored text exactly; returning false once a window
                    // is found stops the enumeration. The whole search is repeated on each poll,
                    // so a window that appears later or changes its text is still found.
                    if (owner == s->pid && IsWindowVisible(window) && StoredText(window) == *s->title)
                        s->found = window;
                    return s->found == nullptr;
                },
                reinterpret_cast<LPARAM>(&search));
            found = search.found;
            return found && StoredStaticTexts(found).find(text) != std::wstring::npos;
        },
        timeoutMs);
    return found;
}

bool WaitForWindowGone(HWND window, DWORD timeoutMs) {
    // A window that has been destroyed or only hidden both count as gone.
    return WaitUntil([window] { return !IsWindow(window) || !IsWindowVisible(window); }, timeoutMs);
}

} // namespace zev::test
