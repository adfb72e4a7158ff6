#pragma once

#include <string>

#include "checks/missing_component_rules.h"
#include "run/setup.h"

namespace zev {

RequirementFacts MissingComponentFacts(const Setup& setup);

// Start-up: what happens to every failed prerequisite. Returns when setup may go on.
void HandleMissingComponents(Setup& setup);

// The common stop for prerequisite `number` (1-based), code 17.
[[noreturn]] void StopForMissingComponent(Setup& setup, int number);

// Shows the missing-component window for the prepared requirement, or in a passive or silent run does
// without a person what the window would offer. Returns when the component was installed.
void ShowMissingRequirement(Setup& setup);

// The window's mode for the prepared requirement: 2 web page, 3 downloader, 4 included installers.
int MissingRequirementMode(Setup& setup);

enum class ComponentInstall { Installed, NotInstalled, NotStarted };
struct IncludedInstall {
    ComponentInstall outcome = ComponentInstall::NotInstalled;
    std::wstring lastCommand;
};

// Runs the prepared requirement's included installers, each in turn, then evaluates it again.
IncludedInstall InstallIncludedComponents(Setup& setup);

// Runs the downloader for the prepared requirement (unattended: with "/SILENT", never elevated), then
// evaluates it again. `exitCode` receives the downloader's exit code.
ComponentInstall RunComponentDownloader(Setup& setup, bool unattended = false,
                                        unsigned long* exitCode = nullptr);

// Opens the prepared requirement's download page, when it has one.
void OpenRequirementPage(Setup& setup, bool onlyWhenOnline = false);

// The window's ending without the component: the log's message, code 17 (or the code already set when
// `keepCode`), EndSetup.
[[noreturn]] void EndWithoutComponent(Setup& setup, bool keepCode);

// Opens an address with the program that opens web pages; with `onlyWhenOnline` only when online.
void OpenWebAddress(Setup& setup, const std::wstring& address, bool onlyWhenOnline);

// Install step 11: the included installers left for the install sequence. The log is open.
void RunPreinstallPrograms(Setup& setup);

inline constexpr wchar_t kDownloaderFileName[] = L"ZEVIU.exe";
inline constexpr wchar_t kDownloaderArgumentsFileName[] = L"zeviuinterproc.dat";

} // namespace zev
