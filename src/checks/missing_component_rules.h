#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run/check_state.h"
#include "run/prerequisite.h"

namespace zev {

// A downloader name, list address or web page holding this asks for the builder's own download service.
inline constexpr wchar_t kServiceToken[] = L"ZEV SETUP";

// What the handling of a failed prerequisite depends on besides the prerequisite itself.
struct RequirementFacts {
    bool is64BitWindows = false;
    bool isAdmin = false;
    bool allowNonAdmin = false;
    int osMajor = 6;
    std::wstring serviceAddress; // base address of the download service, ending with "/"
    std::wstring accessVersion;  // the second line of a bitness check program's failure file
    std::wstring systemFolder;
};

enum class RequirementStop {
    None,
    Missing,     // the common stop, code 17
    Needs32Bit,  // 64-bit Office present, the 32-bit component required
    Needs64Bit,  // 32-bit Office present, the 64-bit component required
    ServicePack, // an Office service pack is required (no notice)
};

// The bitness stop a failed prerequisite with special flag 2 or 3 asks for, whatever its action.
RequirementStop BitnessStop(const Prerequisite& prerequisite);

// Fills the requirement members for prerequisite `number` (1-based) and replaces service tokens in its
// downloader names. Returns the stop it calls for; None also for action 0, which its caller stops.
RequirementStop PrepareRequirement(Prerequisite& prerequisite, int number, const RequirementFacts& facts,
                                   MissingRequirement& requirement);

// Special flag 1 on Windows XP: the installer runtime joins the prerequisite's requirements, and the
// prerequisite to append when the list has none of that name yet.
std::optional<Prerequisite> WindowsInstallerRequirement(Prerequisite& prerequisite,
                                                        const std::vector<Prerequisite>& all,
                                                        const RequirementFacts& facts);

// The included installer commands of an action-4 prerequisite for this computer; empty when it has none.
void ChooseRunFile(Prerequisite& prerequisite, bool is64BitWindows, MissingRequirement& requirement);

// The window's mode once the computer's connection and the downloader's presence are known.
int WindowMode(int download, bool online, const std::wstring& connectionType, bool downloaderPresent);

// A standard user without user account control cannot elevate: the web page instead, or a stop with
// code 30 when there is none. True for the stop.
bool AdjustForNoElevation(int osMajor, bool isAdmin, int uacState, MissingRequirement& requirement);

// Whether starting an installer or the downloader must ask for elevation.
bool NeedsElevation(int osMajor, bool isAdmin, int uacState);

// The downloader's arguments: the list, then one "/DL:" per component, "/RMODE" when there are several.
std::wstring DownloaderArguments(const std::wstring& listAddress, const std::wstring& names);

// The commands of a "<RUN>"-joined list, each trimmed; blank ones are left out.
std::vector<std::wstring> RunCommands(const std::wstring& runFile);

// The page the web-page button opens; empty when there is none.
std::wstring RequirementPage(const MissingRequirement& requirement, bool is64BitWindows);

// Texts of the stops and their log lines.
std::wstring NotInstalledText(const std::wstring& name);
std::wstring MissingLogText(const std::wstring& name);
std::wstring MissingSilentReason(const std::wstring& name);
struct BitnessStopTexts {
    std::wstring notice; // empty: no notice
    std::wstring silentReason;
    std::wstring logText;
};
BitnessStopTexts BitnessTexts(RequirementStop stop, const std::wstring& name);

} // namespace zev
