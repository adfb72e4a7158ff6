// The downloader of missing components: reads the component list the setup program names, fetches
// each asked-for component, checks it against the list's SHA-256 and runs its install command. Nothing
// downloaded runs unless its hash matches. Its log is "ZEVIU-log.txt" in the temporary folder.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "component_list.h"
#include "core/codepage.h"
#include "core/text.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/http_download.h"
#include "updater_command_line.h"

namespace zev {
namespace {

// kNeedsAPerson means an unattended run reached a component that is not marked for unattended
// install.
enum UpdaterExit : int {
    kAllInstalled = 0,
    kSomeFailed = 1,
    kCancelled = 2,
    kListFailed = 3,
    kNeedsAPerson = 4,
};

std::wstring TempFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    // GetTempPathW returns the length without the terminator, so the string holds just the path,
    // whose trailing backslash is then dropped.
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    return WithoutTrailingBackslash(std::wstring(buffer, length));
}

// Collects the run's lines in memory for the rewrite in Line; each instance starts from an empty
// text.
class UpdaterLog {
public:
    explicit UpdaterLog(const std::wstring& path) : path_(path) {}
    void Line(const std::wstring& text) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        wchar_t stamp[32];
        // Year-month-day hour:minute:second followed by a space: 20 characters, within the 32 of
        // the buffer.
        swprintf(stamp, 32, L"%04u-%02u-%02u %02u:%02u:%02u ", now.wYear, now.wMonth, now.wDay, now.wHour,
                 now.wMinute, now.wSecond);
        lines_ += stamp + text + L"\r\n";
        // Rewritten whole each time, so that what happened so far is there even after a crash.
        platform::WriteFileBytes(path_, TextFileBytes(lines_));
    }

private:
    std::wstring path_;
    std::wstring lines_;
};

// The window: what is happening, a progress bar and Cancel. Absent in an unattended run.
class ProgressWindow {
public:
    bool Create() {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = L"ZEVInternetUpdater";
        RegisterClassW(&windowClass);
        // The object is passed as the creation parameter so that Procedure can store it at
        // WM_NCCREATE.
        window_ = CreateWindowExW(WS_EX_DLGMODALFRAME, L"ZEVInternetUpdater", L"Downloading Components",
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, 460, 170,
                                  nullptr, nullptr, windowClass.hInstance, this);
        if (!window_)
            return false;
        font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        status_ = Child(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 0, 12, 12, 420, 36);
        bar_ = Child(PROGRESS_CLASSW, L"", 0, 0, 12, 56, 420, 20);
        // The bar runs from 0 to 1000 so that Progress can show tenths of a percent.
        SendMessageW(bar_, PBM_SETRANGE32, 0, 1000);
        cancel_ = Child(L"BUTTON", L"Cancel", BS_DEFPUSHBUTTON | WS_TABSTOP, IDCANCEL, 172, 88, 100, 28);
        RECT area{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        // Centres the 460 by 170 window in the work area.
        SetWindowPos(window_, nullptr, (area.right - area.left - 460) / 2, (area.bottom - area.top - 170) / 2,
                     0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(window_, SW_SHOW);
        SetForegroundWindow(window_);
        SetFocus(cancel_);
        return true;
    }
    void Status(const std::wstring& text) {
        // Without a window the text is dropped, but messages are still pumped.
        if (window_)
            SetWindowTextW(status_, text.c_str());
        Pump();
    }
    void Progress(std::uint64_t received, std::uint64_t total) {
        // Scales received against total to 0-1000: 512 of 2048 bytes gives 250, a quarter of the
        // bar. An unknown total of 0 leaves the bar as it is.
        if (window_ && total > 0)
            SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(received * 1000 / total), 0);
    }
    // Lets the window answer, Cancel included; true when Cancel was pressed or the window closed.
    bool Pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // IsDialogMessageW gives the window dialog keys. Escape arrives as IDCANCEL and so
            // counts as Cancel.
            if (window_ && IsDialogMessageW(window_, &message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Returns the flag that Procedure may have set during the dispatching above.
        return cancelled_;
    }
    bool Cancelled() const { return cancelled_; }
    ~ProgressWindow() {
        if (window_)
            DestroyWindow(window_);
    }

private:
    HWND Child(const wchar_t* className, const wchar_t* text, DWORD style, int id, int x, int y, int width,
               int height) {
        // The id passed as the menu handle becomes the control's ID, which is how the Cancel
        // button's WM_COMMAND carries IDCANCEL.
        HWND control = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                       window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                       GetModuleHandleW(nullptr), nullptr);
        // Child controls start with the system font, so each one gets the dialog font.
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        return control;
    }
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // WM_NCCREATE carries the CREATESTRUCTW whose lpCreateParams is the object passed by
        // Create. Messages that arrive before it find no pointer and go to DefWindowProcW.
        if (message == WM_NCCREATE)
            SetWindowLongPtrW(
                window, GWLP_USERDATA,
                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // Cancel and the close box only set the flag and grey out the button. Returning 0 keeps
        // DefWindowProcW from destroying the window on WM_CLOSE, so the window lives until the
        // destructor. The running step notices the flag at its next Pump or Cancelled check.
        if (self && ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE)) {
            self->cancelled_ = true;
            EnableWindow(self->cancel_, FALSE);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND window_ = nullptr;
    HWND status_ = nullptr;
    HWND bar_ = nullptr;
    HWND cancel_ = nullptr;
    HFONT font_ = nullptr; // the stock font: not ours to delete
    bool cancelled_ = false;
};

// Holds the run's arguments, log and window by reference. Run makes the work folder,
// RunInWorkFolder fetches the list and goes through the named components, and Install downloads,
// checks and runs each one, with all files kept in work_.
class Updater {
public:
    Updater(const UpdaterArguments& arguments, UpdaterLog& log, ProgressWindow& window)
        : arguments_(arguments), log_(log), window_(window) {}

    int Run() {
        if (arguments_.listAddress.empty() || arguments_.names.empty()) {
            log_.Line(L"No component list or no component was named.");
            return kListFailed;
        }
        // The process id keeps concurrent runs from sharing a folder.
        work_ = JoinPath(TempFolder(), L"ZEVIU-" + std::to_wstring(GetCurrentProcessId()));
        platform::CreateFolder(work_);
        const int result = RunInWorkFolder();
        // Cleared whatever the result: the files go first, then the folder.
        for (const std::wstring& name : platform::ListFileNames(JoinPath(work_, L"*")))
            platform::DeleteFilePath(JoinPath(work_, name));
        platform::RemoveFolder(work_);
        return result;
    }

private:
    int RunInWorkFolder() {
        // The list carries the hashes: it must come over HTTPS, or from this computer itself.
        const std::wstring& address = arguments_.listAddress;
        // The loopback check takes the place of allowPlainHttp, so "http:" is accepted only for an
        // address on this computer.
        if (!SecureAddress(address, LoopbackAddress(address))) {
            log_.Line(L"Refused the component list " + address + L": only https: addresses are fetched.");
            return kListFailed;
        }
        window_.Status(L"Reading the list of components...");
        const std::wstring listFile = JoinPath(work_, L"list.txt");
        if (!Download(address, listFile))
            return window_.Cancelled() ? kCancelled : kListFailed;
        const std::optional<std::string> bytes = platform::ReadFileBytes(listFile);
        // An unreadable list becomes an empty one, so every named component is then reported as
        // missing.
        const ComponentList list = ParseComponentList(bytes ? TextFromFileBytes(*bytes) : L"");
        for (const std::wstring& error : list.errors)
            log_.Line(L"Component list: " + error);
        bool allInstalled = true;
        // Components are installed in the order they are named. A missing or failed component does
        // not stop the rest, but one that needs a person ends the whole run, even after earlier
        // installs.
        for (const std::wstring& name : arguments_.names) {
            const ListedComponent* component = FindComponent(list, name);
            if (!component) {
                log_.Line(L"The component list has no component " + name + L".");
                allInstalled = false;
                continue;
            }
            if (arguments_.unattended && !component->unattended) {
                log_.Line(name + L" cannot be installed without a person.");
                return kNeedsAPerson;
            }
            if (!Install(*component))
                allInstalled = false;
            if (window_.Cancelled())
                return kCancelled;
        }
        return allInstalled ? kAllInstalled : kSomeFailed;
    }

    bool Download(const std::wstring& address, const std::wstring& target) {
        // One retry: a dropped connection is common, a second failure is not worth waiting for.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            log_.Line(L"Downloading " + address + (attempt > 1 ? L" (retry)" : L""));
            const platform::DownloadResult result = platform::DownloadToFile(
                address, target, [this](std::uint64_t received, std::uint64_t total) {
                    window_.Progress(received, total);
                    return !window_.Pump();
                });
            if (result.ok)
                return true;
            log_.Line(L"Download of " + address + L" failed: " + result.error);
            // A cancelled download is not retried.
            if (result.cancelled)
                return false;
        }
        return false;
    }

    bool Install(const ListedComponent& component) {
        // The steps run in order: address check, download, hash, size, then the command. A failed
        // hash or size check deletes the file before anything runs.
        if (!SecureAddress(component.address, component.allowPlainHttp)) {
            log_.Line(L"Refused " + component.name + L" from " + component.address +
                      L": only https: addresses are fetched.");
            return false;
        }
        window_.Status(L"Downloading " + component.name + L"...");
        const std::wstring file = JoinPath(work_, DownloadFileName(component.address));
        if (!Download(component.address, file))
            return false;
        const std::wstring actual = platform::FileSha256(file);
        // An empty result, logged as unreadable, never equals the list's 64 digits, so that case
        // fails as well.
        if (actual != component.sha256) {
            log_.Line(L"SHA-256 mismatch for " + component.name + L": the list gives " + component.sha256 +
                      L", the download has " + (actual.empty() ? L"(unreadable)" : actual) +
                      L". The file was deleted and not run.");
            platform::DeleteFilePath(file);
            return false;
        }
        if (component.size) {
            // The whole file is read in order to compare its length with SIZE.
            const std::optional<std::string> bytes = platform::ReadFileBytes(file);
            if (!bytes || bytes->size() != *component.size) {
                log_.Line(L"Size mismatch for " + component.name + L". The file was deleted and not run.");
                platform::DeleteFilePath(file);
                return false;
            }
        }
        log_.Line(L"SHA-256 verified for " + component.name + L": " + actual);
        window_.Status(L"Installing " + component.name + L"...");
        const std::wstring command = InstallCommand(component, file);
        log_.Line(L"Running " + command);
        unsigned long code = 0;
        // Success means only that the command started; its exit code is logged and never judged.
        if (!RunCommand(command, &code)) {
            log_.Line(L"The install command of " + component.name + L" could not be started.");
            return false;
        }
        log_.Line(L"The install command of " + component.name + L" ended with exit code " +
                  std::to_wstring(code) + L".");
        return true;
    }

    // Started directly, never through a command interpreter.
    bool RunCommand(const std::wstring& command, unsigned long* exitCode) {
        std::wstring line = command;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        // No handles are inherited, and the work folder becomes the command's current directory.
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, work_.c_str(),
                            &startup, &info))
            return false;
        platform::UniqueHandle process(info.hProcess);
        platform::UniqueHandle thread(info.hThread);
        HANDLE handles[] = {process.get()};
        // Returns WAIT_OBJECT_0 when the process ends and another value when input arrives; input
        // is pumped so the window keeps answering. Cancel during this wait does not stop the
        // command; it only stops the components after it.
        while (MsgWaitForMultipleObjects(1, handles, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
            window_.Pump();
        DWORD code = 0;
        GetExitCodeProcess(process.get(), &code);
        *exitCode = code;
        return true;
    }

    const UpdaterArguments& arguments_;
    UpdaterLog& log_;
    ProgressWindow& window_;
    std::wstring work_;
};

// The program name ends at its closing quote or, when unquoted, at the first space. The rest is
// returned trimmed.
std::wstring ArgumentsOfThisProcess() {
    const std::wstring line = GetCommandLineW();
    std::size_t at = 0;
    if (!line.empty() && line[0] == L'"') {
        const std::size_t close = line.find(L'"', 1);
        at = close == std::wstring::npos ? line.size() : close + 1;
    } else {
        at = line.find(L' ');
        if (at == std::wstring::npos)
            at = line.size();
    }
    return Trim(line.substr(at));
}

} // namespace
} // namespace zev

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using namespace zev;
    UpdaterArguments arguments = ParseUpdaterArguments(ArgumentsOfThisProcess());
    // With a hand-over file, the real arguments are the file's first line. An unattended flag from
    // the actual command line is kept even when that line lacks it.
    if (arguments.fromHandOverFile) {
        // An elevated start cannot take our caller's arguments safely: they wait in a file.
        const auto lines = platform::ReadTextFileLines(JoinPath(TempFolder(), L"zeviuinterproc.dat"));
        const bool unattended = arguments.unattended;
        arguments = ParseUpdaterArguments(lines && !lines->empty() ? (*lines)[0] : L"");
        arguments.unattended = arguments.unattended || unattended;
    }
    UpdaterLog log(JoinPath(TempFolder(), L"ZEVIU-log.txt"));
    // Logs the command line as given, not the arguments read from a hand-over file.
    log.Line(L"Started with: " + ArgumentsOfThisProcess());
    ProgressWindow window;
    // An unattended run has no window: Status and Progress then only pump messages, and Cancel is
    // never set.
    if (!arguments.unattended)
        window.Create();
    const int result = Updater(arguments, log, window).Run();
    log.Line(L"Finished with exit code " + std::to_wstring(result) + L".");
    return result;
}
