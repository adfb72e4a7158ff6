/*
 * Fills the setup's folder fields in the order the run needs them. ResolveStandardFolders sets the
 * Windows, system, temporary and work folders. PrepareSecondPass then finds the Program Files
 * folders, expands folder tokens in every definition line and rereads the settings from the
 * expanded lines. ComputeDefaultFolder gathers these folders into a DefaultFolderInput, asks the
 * default-folder choice through a file-system probe, and copies its answer into the setup, calling
 * Refuse when the choice refuses. The two adapter classes connect the token resolver and the
 * default-folder choice to the platform calls.
 */
#include "definition/folder_setup.h"

#include <windows.h>

#include "core/setup_error.h"
#include "core/text.h"
#include "definition/default_folder.h"
#include "definition/folder_tokens.h"
#include "definition/settings_pass.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"
#include "platform/user_token.h"
#include "run/exit_codes.h"
#include "run/impersonation.h"
#include "run/notices.h"
#include "run/registry_views.h"
#include "run/texts.h"

namespace zev {

namespace {

constexpr wchar_t kCurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// Names other than the three listed, "HKEY_LOCAL_MACHINE" included, map to the local machine hive.
HKEY HiveOf(const std::wstring& name) {
    if (name == L"HKEY_CURRENT_USER")
        return HKEY_CURRENT_USER;
    if (name == L"HKEY_CLASSES_ROOT")
        return HKEY_CLASSES_ROOT;
    if (name == L"HKEY_USERS")
        return HKEY_USERS;
    return HKEY_LOCAL_MACHINE;
}

class SystemFolderEnvironment : public FolderEnvironment {
public:
    explicit SystemFolderEnvironment(const Setup& setup) : setup_(setup) {}

    std::wstring SpecialFolder(int csidl) override {
        return platform::SpecialFolderPathFor(csidl, UserToken());
    }
    bool FolderExists(const std::wstring& path) override { return platform::FolderExists(path); }
    bool IsFolderWritable(const std::wstring& path) override { return platform::IsFolderWritable(path); }
    std::optional<std::wstring> RegistryText(const std::wstring& hive, const std::wstring& key,
                                             const std::wstring& name) override {
        // Reads use whatever registry view the setup holds at call time, so PrepareSecondPass
        // decides which view tokens see.
        return platform::ReadRegistryString(HiveOf(hive), key, name, setup_.run.CurrentRegistryView);
    }
    std::wstring EnvironmentValue(const std::wstring& name) override {
        if (HANDLE token = UserToken())
            return platform::UserEnvironmentValue(token, name);
        // The first call with no buffer returns the size needed including the terminating NUL, or
        // 0 when the variable is unset. The second returns the characters copied without the NUL,
        // so the resize drops it.
        const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
        if (size == 0)
            return {};
        std::wstring value(size, L'\0');
        value.resize(GetEnvironmentVariableW(name.c_str(), value.data(), size));
        return value;
    }

private:
    // While acting as the logged-on user, folders and the environment are that user's.
    HANDLE UserToken() const { return setup_.user.Impersonating ? setup_.user.UserToken.get() : nullptr; }

    const Setup& setup_;
};

class FileSystemProbe : public FolderProbe {
public:
    bool FolderExists(const std::wstring& path) override { return platform::FolderExists(path); }
    bool CreateFolder(const std::wstring& path) override { return platform::CreateFolder(path); }
    bool RemoveFolder(const std::wstring& path) override { return platform::RemoveFolder(path); }
};

bool IsStandardUserInstall(const Setup& setup) {
    return setup.settings.ALLOWNONADMIN == 1 && !setup.system.IsAdmin;
}

void ResolveProgramFilesFolders(Setup& setup) {
    Folders& f = setup.folders;
    // Shell paths come first. Only a 64-bit install whose shell answer contains "86" goes on to
    // the registry and then to trimming the shell path.
    f.ProgramFilesFolder = platform::SpecialFolderPath(0x26);
    f.CommonFilesFolder = platform::SpecialFolderPath(0x2B);
    // The view is chosen before the reads below so ProgramFilesDir and CommonFilesDir come from
    // the view the install uses.
    SelectRegistryView(setup);
    const RegistryView view = setup.run.CurrentRegistryView;
    // Leaves the folder unchanged when the value is missing or empty, but clears it when the value
    // names a folder that does not exist.
    auto readFolder = [&](const wchar_t* name, std::wstring& folder) {
        const auto value = platform::ReadRegistryString(HKEY_LOCAL_MACHINE, kCurrentVersionKey, name, view);
        if (value && !value->empty())
            folder = platform::FolderExists(*value) ? WithoutTrailingBackslash(*value) : L"";
    };
    if (setup.settings.INSTALLAS64BIT && f.ProgramFilesFolder.find(L"86") != std::wstring::npos) {
        readFolder(L"ProgramFilesDir", f.ProgramFilesFolder);
        readFolder(L"CommonFilesDir", f.CommonFilesFolder);
        if (f.ProgramFilesFolder.find(L"86") != std::wstring::npos || f.ProgramFilesFolder.empty()) {
            const std::wstring x86 = platform::SpecialFolderPath(0x26);
            // Example: "C:\Program Files (x86)" gives at 17, and the text before it trims to
            // "C:\Program Files". That folder is taken only when it exists, and its Common Files
            // only when that exists too.
            const std::size_t at = ToUpper(x86).find(L"(X86)");
            const std::wstring native = WithoutTrailingBackslash(Trim(x86.substr(0, at)));
            if (at != std::wstring::npos && platform::FolderExists(native)) {
                f.ProgramFilesFolder = native;
                if (platform::FolderExists(native + L"\\Common Files"))
                    f.CommonFilesFolder = native + L"\\Common Files";
            }
        }
    } else if (!setup.settings.INSTALLAS64BIT && f.ProgramFilesFolder.empty()) {
        std::wstring folder;
        readFolder(L"ProgramFilesDir", folder);
        f.ProgramFilesFolder = folder;
    }
}

void ResolveTokens(Setup& setup) {
    FolderTokenValues values;
    const Folders& f = setup.folders;
    values.windowsFolder = f.WindowsFolder;
    values.systemFolder = f.SystemFolder;
    values.sysWow64Folder = f.SysWow64Folder;
    values.programFilesFolder = f.ProgramFilesFolder;
    values.commonFilesFolder = f.CommonFilesFolder;
    values.processUser = setup.system.ProcessUser;
    values.progpath = f.progpath;
    values.thelet = f.thelet;
    values.standardUserInstall = IsStandardUserInstall(setup);
    values.osMajor = setup.system.OsMajor;
    SystemFolderEnvironment environment(setup);
    // Lives until ResolveTokens returns, so it spans the whole token resolution.
    const UserImpersonation impersonation(setup);
    try {
        setup.folders.NeedsAdminFolders = ResolveFolderTokens(setup.definition.lines, values, environment);
    } catch (...) {
        Refuse(setup, kExitSpecialFolders,
               L"Setup Error: An error occurred while working with the folders on your computer.  If you are "
               L"using "
               L"Win95/98, please try this program again on a newer version of Windows.  If you are using "
               L"Win2000, "
               L"XP, or greater, make sure you have Administrator rights. Error Code: " +
                   std::to_wstring(CurrentErrorNumber()),
               L"An error occurred while working with the folders on your computer (correctfolders error).");
    }
}

} // namespace

void ResolveStandardFolders(Setup& setup) {
    Folders& f = setup.folders;
    // Cleared first so a folder the steps below do not set, such as SysWow64Folder on 32-bit
    // Windows, ends up empty rather than keeping an older value.
    f.TempFolder.clear();
    f.WindowsFolder.clear();
    f.SystemFolder.clear();
    f.SysWow64Folder.clear();
    f.WorkFolder.clear();
    if (setup.system.Is64BitWindows)
        f.SysWow64Folder = platform::SystemWow64Folder();
    f.TempFolder = platform::SystemTempFolder();
    f.WindowsFolder = platform::SpecialFolderPath(0x24);
    f.SystemFolder = platform::SpecialFolderPath(0x25);
    // If either shell path is blank, both are replaced together by the system's own answers, so
    // the pair comes from one source. Fixed C: paths are the last resort.
    if (Trim(f.WindowsFolder).empty() || Trim(f.SystemFolder).empty()) {
        f.WindowsFolder = platform::SystemWindowsFolder();
        f.SystemFolder = platform::SystemSystemFolder();
    }
    if (Trim(f.TempFolder).empty())
        f.TempFolder = L"C:\\WINDOWS\\TEMP";
    if (Trim(f.WindowsFolder).empty())
        f.WindowsFolder = L"C:\\WINDOWS";
    if (Trim(f.SystemFolder).empty())
        f.SystemFolder = L"C:\\WINDOWS\\SYSTEM";
    // Trailing backslashes are stripped so later code can append "\name" without doubling the
    // separator.
    f.TempFolder = WithoutTrailingBackslash(f.TempFolder);
    f.WindowsFolder = WithoutTrailingBackslash(f.WindowsFolder);
    f.SystemFolder = WithoutTrailingBackslash(f.SystemFolder);
    f.SysWow64Folder = WithoutTrailingBackslash(f.SysWow64Folder);
    // The work folder falls back to the system folder only when the temporary folder is blank
    // after trimming.
    f.WorkFolder = Trim(f.TempFolder).empty() ? f.SystemFolder : f.TempFolder;
}

void PrepareSecondPass(Setup& setup) {
    // Order matters. Tokens need the Program Files folders, and token registry reads need the
    // statement default view. The run's own view is restored before the settings are reread from
    // the expanded lines.
    ResolveProgramFilesFolders(setup);
    // Registry tokens read the view the package's registry statements use.
    SelectStatementDefaultView(setup);
    ResolveTokens(setup);
    SelectRegistryView(setup);
    // The three administrator settings from the first pass are put back after the second pass, so
    // expanded lines cannot change them.
    const Settings kept = setup.settings;
    ReadSettingsPass(setup, SettingsPass::Second);
    setup.settings.ALLOWNONADMIN = kept.ALLOWNONADMIN;
    setup.settings.ADMINBYNONADMIN = kept.ADMINBYNONADMIN;
    setup.settings.TREATADMINASNONADMIN = kept.TREATADMINASNONADMIN;
}

void ComputeDefaultFolder(Setup& setup) {
    Folders& f = setup.folders;
    const Settings& s = setup.settings;
    // A standard user's base folder is set only when still empty. It is Program Files when that
    // folder is writable, otherwise special folder 0x1A.
    if (IsStandardUserInstall(setup) && f.StandardUserBaseFolder.empty())
        f.StandardUserBaseFolder = platform::IsFolderWritable(f.ProgramFilesFolder)
                                       ? f.ProgramFilesFolder
                                       : platform::SpecialFolderPath(0x1A);
    DefaultFolderInput input;
    input.standardUserInstall = IsStandardUserInstall(setup);
    input.initialBasePath = s.INITIALBASEPATH;
    input.initialFolder = s.INITIALFOLDER;
    input.name = s.NAME;
    input.version = s.VERSION;
    input.programFilesFolder = f.ProgramFilesFolder;
    input.standardUserBaseFolder = f.StandardUserBaseFolder;
    input.windowsFolder = f.WindowsFolder;
    input.systemFolder = f.SystemFolder;
    input.initCurrentDir = setup.run.InitCurrentDir;
    input.commandLine = setup.run.CommandLine;
    FileSystemProbe probe;
    // The namespace-qualified call reaches the overload taking the gathered input and a probe, not
    // this function.
    const DefaultFolderChoice choice = zev::ComputeDefaultFolder(input, probe);
    // Each refusal calls Refuse with the admin-required exit code and its own message.
    switch (choice.refusal) {
    case DefaultFolderChoice::Refusal::AdminRequired:
        Refuse(setup, kExitAdminRequired, Text(setup.run, 64),
               L"Administrator account required to install this.");
    case DefaultFolderChoice::Refusal::InsufficientRights:
        Refuse(
            setup, kExitAdminRequired,
            L"Error: Insufficient user rights.  This program can only be installed through an Administrator "
            L"account.",
            L"Insufficient user rights. This program can only be installed through an Administrator "
            L"account.");
    case DefaultFolderChoice::Refusal::None:
        break;
    }
    f.progpath = choice.progpath;
    f.thelet = choice.thelet;
    f.FinalDirPath = choice.FinalDirPath;
    f.InitText1 = choice.InitText1;
    f.dlpath = choice.dlpath;
}

} // namespace zev
