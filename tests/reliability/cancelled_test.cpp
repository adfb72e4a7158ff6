// Cancel in the wizard at each page and in the file phase (held there by the gated test component), on
// a package that overwrites a file outside its folder and writes registry values and a link: the run ends
// with 22 and the whole machine is as it was before. Figures in tests/reliability/README.md.
#include <gtest/gtest.h>

#include <windows.h>

#include <iostream>

#include "core/codepage.h"
#include "core/text.h"
#include "harness/definition_text.h"
#include "harness/install_checks.h"
#include "harness/machine_snapshot.h"
#include "harness/package.h"
#include "harness/ui_driver.h"
#include "harness/waits.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "scene.h"

namespace zev::test {
namespace {

constexpr wchar_t kName[] = L"ZEV Cancelled";
constexpr wchar_t kUserKey[] = L"Software\\ZEVCancelled";
constexpr RegistryView kView = RegistryView::View64;
constexpr char kOriginal[] = "the user's own bytes, there before any install";
constexpr wchar_t kAgree[] = L"I have read this, understand it, and agree to it";
constexpr DWORD kDeadline = 30000;

struct Scene {
    std::wstring root = L"C:\\zev-e2e\\Cancelled";
    std::wstring folder = root + L"\\Program Folder";
    std::wstring outside = root + L"\\Outside\\shared.txt";
    std::wstring links = root + L"\\Links";
};

void SetTheScene(const Scene& s) {
    zev::test::SetTheScene(s.root, s.outside, kUserKey, kOriginal);
}

void WritePackage(const TestPackage& package, const Scene& s) {
    package.CopySetup();
    package.WriteFile(L"shared.txt", "the package's bytes");
    package.WriteFile(L"app.exe", "not really a program");
    package.WriteFile(L"docs\\deep\\more.txt", "more");
    ASSERT_TRUE(AddGatedComponent(package));
    const std::wstring user = std::wstring(L"HKEY_CURRENT_USER\\") + kUserKey;
    DefinitionSections sections;
    sections.name = kName;
    sections.gui = {L"GUITYPE:WIZARD3"};
    sections.miscellaneous = {L"REGISTRATIONMODE:2"};
    sections.disclaimer = {L"These are the terms."};
    sections.install = {L"OVERWRITE:1",
                        L"shared.txt<TO>" + s.outside,
                        L"OVERWRITE:0",
                        L"app.exe<TO><PROGRAMFOLDER>",
                        L"docs\\*.*<RECURSIVE><TO><PROGRAMFOLDER>\\docs",
                        L"gate.dll<TO><PROGRAMFOLDER>\\gate.dll"};
    sections.registry = {L"SETKEYVALUE:" + user + L"<VALUE>Text<TO>new text",
                         L"SETKEYVALUE:" + user + L"<VALUE>Added<TO>added",
                         L"DELETEVALUE:" + user + L"<VALUE>Doomed"};
    sections.links = {L"<PROGRAMFOLDER>\\app.exe <LOCATION>" + s.links + L" <NAME>Cancelled Tool"};
    package.WriteDefinition(DefinitionLines(sections));
}

// From the welcome page to the agreement.
bool ToTheAgreement(HWND window) {
    const auto shown = [window] {
        const std::vector<Control> controls = ControlsOf(window);
        const Control* agree = FindControl(controls, kAgree);
        return agree && agree->visible;
    };
    return ClickButton(window, L"Next") && WaitUntil(shown, 10000);
}

// Agrees, goes on and answers the question about the new folder: the install starts and is held in its
// file phase by the gate.
bool IntoTheFilePhase(const RunningProgram& setup, HWND window, const RegistrationGate& gate) {
    if (!ClickButton(window, kAgree) || !ClickButton(window, L"Next"))
        return false;
    return WaitUntil(
        [&] {
            if (HWND question = WaitForWindow(setup.ProcessId(), L"Create Folder?", 0))
                ClickButton(question, L"Yes");
            return gate.WaitArrived(0);
        },
        kDeadline);
}

struct Page {
    const char* name;
    // Brings the wizard to the page and cancels there, as a person would (by mouse, by keyboard, or by a
    // click another program sends).
    bool (*cancel)(RunningProgram& setup, HWND window, RegistrationGate& gate);
};

TEST(Cancelled, CancelAtEachPageLeavesTheMachineAsItWas) {
    const Scene s;
    TestPackage package(L"cancelled");
    WritePackage(package, s);
    const Page pages[] = {
        {"welcome",
         [](RunningProgram&, HWND window, RegistrationGate&) { return PressKey(window, VK_ESCAPE); }},
        {"agreement",
         [](RunningProgram&, HWND window, RegistrationGate&) {
             return ToTheAgreement(window) && MouseClick(window, L"Cancel");
         }},
        {"file phase",
         [](RunningProgram& setup, HWND window, RegistrationGate& gate) {
             if (!ToTheAgreement(window) || !IntoTheFilePhase(setup, window, gate))
                 return false;
             // Pressed now, handled when the install lets its windows run again.
             const bool pressed = ClickStored(window, L"Cancel");
             gate.Open();
             HWND notice = WaitForWindow(setup.ProcessId(), L"Notice", kDeadline);
             return pressed && notice && ClickButton(notice, L"OK");
         }},
    };
    int leftovers = 0;
    int bytesLost = 0;
    for (const Page& page : pages) {
        SCOPED_TRACE(std::string("cancelled at: ") + page.name);
        SetTheScene(s);
        const std::vector<std::wstring> places = Places({s.root});
        const MachineSnapshot before = TakeSnapshot(places, SoftwareKeys());

        RegistrationGate gate;
        RunningProgram setup(package.SetupPath(), L"/D=\"" + s.folder + L"\"", package.Folder());
        HWND window = WaitForWindow(setup.ProcessId(), std::wstring(kName) + L" 1.0 Install");
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(page.cancel(setup, window, gate));
        gate.Open();
        ASSERT_TRUE(setup.Wait(kDeadline)) << WideToUtf8(DescribeWindows(setup.ProcessId()));
        EXPECT_EQ(setup.ExitCode(), 22u);

        if (FileBytes(s.outside) != kOriginal) {
            ++bytesLost;
            ADD_FAILURE() << "the outside file does not have its original bytes";
        }
        // The uninstaller that takes the install back deletes itself once it has ended; the gated
        // component's own record of its registration is not the run's to undo.
        const auto changes = [&] {
            std::vector<std::wstring> found;
            for (const std::wstring& difference : Differences(before, TakeSnapshot(places, SoftwareKeys()))) {
                if (!ContainsNoCase(difference, L"\\ZEVTest\\Registered"))
                    found.push_back(difference);
            }
            return found;
        };
        WaitUntil([&] { return changes().empty(); }, kDeadline);
        for (const std::wstring& difference : changes()) {
            ++leftovers;
            ADD_FAILURE() << WideToUtf8(difference);
        }
    }
    std::cout << "Cancelled: pages " << std::size(pages) << ", bytes lost " << bytesLost << ", leftovers "
              << leftovers << "\n";
    RemoveTree(s.root);
    platform::DeleteRegistryTree(HKEY_CURRENT_USER, kUserKey, kView);
}

} // namespace
} // namespace zev::test
