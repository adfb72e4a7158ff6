// The animated picture while installing (the classic "Installing" window and the wizard's installing
// page play ZEVTEMP.GIF from the temporary folder), and the background audio of interactive runs, seen
// through Wine's own trace of the system's sound calls.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>

#include "core/text.h"
#include "harness/environment.h"
#include "harness/package.h"
#include "harness/ui_driver.h"
#include "harness/waits.h"
#include "platform/file_system.h"

namespace zev::test {
namespace {

using namespace std::literals;

constexpr DWORD kEnd = 30000;

// Writes LZW codes of `bits` bits each, the first bit lowest, as GIF wants them.
class CodeWriter {
public:
    void Write(unsigned code, int bits) {
        for (int i = 0; i < bits; ++i) {
            if (used_ == 0)
                bytes_.push_back(0);
            if (code & (1u << i))
                bytes_.back() = static_cast<char>(bytes_.back() | (1 << used_));
            used_ = (used_ + 1) % 8;
        }
    }
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
    int used_ = 0;
};

void Append16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// An animated GIF of two frames that swap two colour halves every `delay` hundredths of a second. The
// image data starts the code table afresh after every second pixel, so that every code keeps 3 bits.
std::string TwoFrameGif(int width, int height, int delay) {
    std::string gif = "GIF89a";
    Append16(gif, static_cast<unsigned>(width));
    Append16(gif, static_cast<unsigned>(height));
    gif += "\xF1\x00\x00"s; // a table of 4 colours
    gif += "\xFF\xFF\xFF\xE0\x20\x20\x20\x40\xE0\x20\xA0\x40"s;
    gif += "\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"s; // repeat for ever
    for (int frame = 0; frame < 2; ++frame) {
        gif += "\x21\xF9\x04\x04"s; // keep the frame: disposal 1, no transparency
        Append16(gif, static_cast<unsigned>(delay));
        gif += "\x00\x00"s;
        gif += "\x2C"s;
        Append16(gif, 0);
        Append16(gif, 0);
        Append16(gif, static_cast<unsigned>(width));
        Append16(gif, static_cast<unsigned>(height));
        gif += "\x00\x02"s; // no local table; codes start at 2 bits + 1
        CodeWriter codes;
        const unsigned clear = 4;
        const unsigned end = 5;
        int count = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (count % 2 == 0)
                    codes.Write(clear, 3);
                const bool left = x < width / 2;
                codes.Write(left == (frame == 0) ? 1 : 2, 3);
                ++count;
            }
        }
        codes.Write(end, 3);
        const std::string& data = codes.Bytes();
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::size_t size = std::min<std::size_t>(255, data.size() - at);
            gif += static_cast<char>(size);
            gif += data.substr(at, size);
        }
        gif += '\0';
    }
    gif += '\x3B';
    return gif;
}

HWND ChildOfClass(HWND window, const wchar_t* className) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[128] = {};
        GetClassNameW(child, name, 128);
        if (EqualsNoCase(name, className) && IsWindowVisible(child))
            return child;
    }
    return nullptr;
}

constexpr unsigned kRed = 0xE02020;
constexpr unsigned kBlue = 0x2040E0;

// Which frame of TwoFrameGif the picture area shows: 1 red left of blue, 2 the other way round, 0 none.
int FrameShown(HWND picture) {
    const ScreenPixels pixels = CapturePixels(picture);
    const unsigned left = PixelAt(pixels, pixels.width / 2 - 30, pixels.height / 2);
    const unsigned right = PixelAt(pixels, pixels.width / 2 + 30, pixels.height / 2);
    if (left == kRed && right == kBlue)
        return 1;
    if (left == kBlue && right == kRed)
        return 2;
    return 0;
}

// The picture area shows one frame and then the other; each is kept as a screenshot of the window.
void ExpectItMoves(HWND window, HWND picture, const std::wstring& name) {
    int first = 0;
    ASSERT_TRUE(WaitUntil([&] { return (first = FrameShown(picture)) != 0; }, 5000)) << "no picture shown";
    Screenshot(window, name + L"-1");
    EXPECT_TRUE(WaitUntil([&] { return FrameShown(picture) == 3 - first; }, 3000))
        << "the picture did not move";
    Screenshot(window, name + L"-2");
}

TestPackage AnimatedPackage(const std::wstring& folder, const std::wstring& name,
                            const std::wstring& guiType) {
    TestPackage package(folder);
    package.CopySetup();
    package.WriteFile(L"hello.txt", "hello\r\n");
    package.WriteDefinition({L"<PROGRAMINFO>", L"NAME:" + name, L"VERSION:1.0", L"</PROGRAMINFO>", L"<GUI>",
                             L"GUITYPE:" + guiType, L"SHOWANIMATION:1", L"</GUI>", L"<INSTALL>",
                             L"hello.txt<TO><PROGRAMFOLDER>", L"</INSTALL>"});
    // What the animation support program leaves for the run.
    platform::WriteFileBytes(JoinPath(TempFolder(), L"ZEVTEMP.GIF"), TwoFrameGif(120, 24, 15));
    return package;
}

TEST(InstallingAnimation, TheClassicInstallingWindowPlaysThePicture) {
    const std::wstring folder = L"C:\\zev-e2e\\Animation Classic";
    RemoveTree(folder);
    TestPackage package = AnimatedPackage(L"animation-classic", L"Animation Classic", L"CLASSIC");
    // A passive run shows only this window; the install is short, and the window stays up while the
    // picture plays.
    RunningProgram setup(package.SetupPath(), L"/PASSIVE /D=\"" + folder + L"\"", package.Folder());
    HWND installing = WaitForStoredWindow(setup.ProcessId(), L"Installing Animation Classic",
                                          L"Installing Animation Classic.  Please wait...");
    ASSERT_NE(installing, nullptr);
    HWND picture = nullptr;
    ASSERT_TRUE(
        WaitUntil([&] { return (picture = ChildOfClass(installing, L"ZEVAnimation")) != nullptr; }, 5000));
    ExpectItMoves(installing, picture, L"animation-classic-installing");
    ASSERT_TRUE(setup.Wait(kEnd));
    EXPECT_EQ(setup.ExitCode(), 0u);
    EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"hello.txt")));
    // The run removes the picture with its other temporary files.
    EXPECT_FALSE(platform::FileExists(JoinPath(TempFolder(), L"ZEVTEMP.GIF")));
    RemoveTree(folder);
}

TEST(InstallingAnimation, TheWizardsInstallingPagePlaysThePicture) {
    TestPackage package = AnimatedPackage(L"animation-wizard", L"Animation Wizard", L"WIZARD1");
    RunningProgram setup(package.SetupPath(), L"", package.Folder());
    HWND window = WaitForWindow(setup.ProcessId(), L"Animation Wizard 1.0 Install");
    ASSERT_NE(window, nullptr);
    std::wstring folder;
    for (const Control& control : ControlsOf(window)) {
        if (control.visible && control.text.find(L":\\") != std::wstring::npos)
            folder = control.text;
    }
    RemoveTree(folder);
    ASSERT_TRUE(ClickButton(window, L"Next"));
    HWND picture = nullptr;
    ASSERT_TRUE(
        WaitUntil([&] { return (picture = ChildOfClass(window, L"ZEVAnimation")) != nullptr; }, 20000));
    ExpectItMoves(window, picture, L"animation-wizard-installing");
    ASSERT_TRUE(WaitUntil([&] { return ChildOfClass(window, L"ZEVAnimation") == nullptr; }, kEnd));
    ASSERT_TRUE(ClickButton(window, L"OK"));
    ASSERT_TRUE(setup.Wait(kEnd));
    EXPECT_EQ(setup.ExitCode(), 0u);
    RemoveTree(folder);
}

// A minimal wave file: 8-bit mono, no samples.
const std::string kWave =
    "RIFF$\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0data\0\0\0\0"s;

// Wine's trace of the sound and media control calls of the programs a test starts, from the file the test
// runner gives their standard error (see tests/e2e/CMakeLists.txt).
class WinmmTrace {
public:
    WinmmTrace() {
        const std::wstring unixPath = EnvironmentValue(L"ZEV_WINE_STDERR");
        if (unixPath.empty())
            return;
        file_ = WindowsPathOf(unixPath);
        start_ = platform::ReadFileBytes(file_).value_or("").size();
        wchar_t old[256] = {};
        if (GetEnvironmentVariableW(L"WINEDEBUG", old, 256) > 0)
            old_ = old;
        SetEnvironmentVariableW(L"WINEDEBUG", L"-all,trace+winmm,trace+mci");
    }
    ~WinmmTrace() { SetEnvironmentVariableW(L"WINEDEBUG", old_.empty() ? nullptr : old_.c_str()); }
    bool Usable() const { return !file_.empty(); }
    // What the programs traced since this object was made.
    std::string Lines() const { return platform::ReadFileBytes(file_).value_or("").substr(start_); }

private:
    std::wstring file_;
    std::size_t start_ = 0;
    std::wstring old_;
};

bool Has(const std::string& text, const std::string& part) {
    return ToLower(std::wstring(text.begin(), text.end()))
               .find(ToLower(std::wstring(part.begin(), part.end()))) != std::wstring::npos;
}

std::vector<std::wstring> AudioDefinition(const std::wstring& name, const std::vector<std::wstring>& more) {
    std::vector<std::wstring> lines = {L"<PROGRAMINFO>",  L"NAME:" + name,    L"VERSION:1.0",
                                       L"</PROGRAMINFO>", L"<GUI>",           L"GUITYPE:CLASSIC",
                                       L"</GUI>",         L"<MISCELLANEOUS>", L"AUDIOPLAY:1"};
    lines.insert(lines.end(), more.begin(), more.end());
    lines.insert(lines.end(),
                 {L"</MISCELLANEOUS>", L"<INSTALL>", L"hello.txt<TO><PROGRAMFOLDER>", L"</INSTALL>"});
    return lines;
}

TEST(BackgroundAudio, TheWaveFilePlaysInInteractiveRunsOnly) {
    const struct {
        const wchar_t* name;
        const wchar_t* arguments; // empty: interactive
        bool loop;
    } cases[] = {
        {L"Audio Once", L"", false},
        {L"Audio Loop", L"", true},
        {L"Audio Passive", L"/PASSIVE", false},
        {L"Audio Silent", L"/SILENT", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        const std::wstring folder = L"C:\\zev-e2e\\" + std::wstring(c.name);
        RemoveTree(folder);
        TestPackage package(L"audio-wave");
        package.CopySetup();
        package.WriteFile(L"hello.txt", "hello\r\n");
        package.WriteFile(L"audio.wav", kWave);
        package.WriteDefinition(AudioDefinition(c.name, c.loop ? std::vector<std::wstring>{L"AUDIOLOOP:1"}
                                                               : std::vector<std::wstring>{}));
        const WinmmTrace trace;
        ASSERT_TRUE(trace.Usable()) << "the runner gave no file for Wine's trace";
        const bool interactive = *c.arguments == L'\0';
        RunningProgram setup(package.SetupPath(),
                             interactive ? L"" : std::wstring(c.arguments) + L" /D=\"" + folder + L"\"",
                             package.Folder());
        if (interactive) {
            HWND window = WaitForWindow(setup.ProcessId(), std::wstring(c.name) + L" 1.0 Setup Program");
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(ClickButton(window, L"Cancel"));
        }
        ASSERT_TRUE(setup.Wait(kEnd));
        EXPECT_EQ(setup.ExitCode(), interactive ? 22u : 0u);
        const std::string lines = trace.Lines();
        if (interactive) {
            // Played by file name, in the background, without a default sound, not waiting for another
            // sound; looped when the definition asks; stopped at the end.
            EXPECT_TRUE(Has(lines, "audio.wav")) << lines;
            EXPECT_TRUE(Has(lines, c.loop ? "fdwSound=0002001B" : "fdwSound=00020013")) << lines;
            EXPECT_TRUE(Has(lines, "pszSound='0000000000000000'")) << "not stopped: " << lines;
        } else {
            EXPECT_FALSE(Has(lines, "PlaySound")) << lines;
            EXPECT_TRUE(platform::FileExists(JoinPath(folder, L"hello.txt")));
        }
        RemoveTree(folder);
    }
}

// An MP3 file plays through the media control interface, its path in quotes: a source folder with
// spaces plays also where the file system keeps no short names.
TEST(BackgroundAudio, TheMp3FileIsPlayedWithItsPathQuoted) {
    TestPackage package(L"audio mp3 package");
    package.CopySetup();
    package.WriteFile(L"hello.txt", "hello\r\n");
    package.WriteFile(L"audio.mp3", "ID3");
    package.WriteDefinition(AudioDefinition(L"Audio Mp3", {L"AUDIOLOOP:1"}));
    const WinmmTrace trace;
    ASSERT_TRUE(trace.Usable());
    RunningProgram setup(package.SetupPath(), L"", package.Folder());
    HWND window = WaitForWindow(setup.ProcessId(), L"Audio Mp3 1.0 Setup Program");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ClickButton(window, L"Cancel"));
    ASSERT_TRUE(setup.Wait(kEnd));
    EXPECT_EQ(setup.ExitCode(), 22u);
    const std::string lines = trace.Lines();
    EXPECT_TRUE(Has(lines, "L\"play \\\"")) << lines;
    EXPECT_TRUE(Has(lines, "audio.mp3\\\" REPEAT\"")) << lines;
    EXPECT_TRUE(Has(lines, "L\"close all\"")) << "not stopped: " << lines;
    EXPECT_FALSE(Has(lines, "PlaySound"));
}

} // namespace
} // namespace zev::test
