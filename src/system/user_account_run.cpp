/*
 * Finds a process of the logged-on user in the console session, keeps a duplicate of its token and
 * later starts programs with it. PrepareUserAccountRun gathers the processes whose token can be
 * duplicated and orders them with UserProcessCandidates. For each one it briefly impersonates the
 * user to read the profile folder, and takes the first whose profile differs from this process's
 * own. The token, the user's temp folder and ImpersonationMode go into the setup, and
 * RunAsLoggedOnUser depends on that stored token.
 */
#include "system/user_account_run.h"

#include "core/text.h"
#include "platform/file_system.h"
#include "platform/shell_folders.h"
#include "platform/user_token.h"
#include "system/command_parts.h"
#include "system/user_candidates.h"

namespace zev {

namespace {

constexpr int kProfileFolder = 40;

// The user's TMP, else TEMP, without trailing backslash; empty when the user has neither.
std::wstring UserTempFolder(HANDLE token) {
    // TEMP is read only when TMP is empty.
    std::wstring folder = platform::UserEnvironmentValue(token, L"TMP");
    if (folder.empty())
        folder = platform::UserEnvironmentValue(token, L"TEMP");
    return WithoutTrailingBackslash(folder);
}

} // namespace

UserAccountRun PrepareUserAccountRun(Setup& setup) {
    UserAccount& user = setup.user;
    // Cleared first, so every outcome other than Prepared leaves the run acting as itself.
    user.ImpersonationMode = false;
    std::vector<std::wstring> paths;
    std::vector<DWORD> ids;
    for (const platform::SessionProcess& process :
         platform::ConsoleSessionProcesses(setup.system.OsMajor >= 6)) {
        // This duplicate is only a probe whose handle is dropped: processes whose token cannot be
        // copied never become candidates, and paths and ids stay index-aligned.
        if (!platform::DuplicateProcessToken(process.id))
            continue;
        paths.push_back(process.path);
        ids.push_back(process.id);
    }
    const std::wstring ownProfile = platform::SpecialFolderPath(kProfileFolder);
    // Candidates come back explorers first; the token is duplicated again because the probe's
    // handle was not kept.
    for (const std::size_t i : UserProcessCandidates(paths)) {
        platform::UniqueHandle token = platform::DuplicateProcessToken(ids[i]);
        if (!token || !platform::ImpersonateUser(token.get()))
            continue;
        const std::wstring userProfile = platform::SpecialFolderPathFor(kProfileFolder, token.get());
        // The revert comes before any test of the profile, and a failed revert aborts at once
        // rather than go on acting as the other user.
        if (!platform::RevertToProcessUser())
            return UserAccountRun::RevertFailed;
        // A profile equal to this process's own belongs to the same account and is skipped, and so
        // is an empty path on either side.
        if (userProfile.empty() || ownProfile.empty() || EqualsNoCase(userProfile, ownProfile))
            continue;
        // Another user's process: this is the logged-on user.
        setup.folders.LoggedOnUserTempFolder = UserTempFolder(token.get());
        // The temp folder has already been stored even when the run then returns NotPossible; a
        // folder of only spaces counts as missing.
        if (!platform::IsFolderWritable(userProfile) || Trim(setup.folders.LoggedOnUserTempFolder).empty())
            return UserAccountRun::NotPossible;
        user.UserToken = std::move(token);
        user.ImpersonationMode = true;
        return UserAccountRun::Prepared;
    }
    return UserAccountRun::NotPossible;
}

bool RunAsLoggedOnUser(Setup& setup, const std::wstring& command, const std::wstring& folder, bool hidden,
                       bool wait) {
    if (!setup.user.UserToken)
        return false;
    const CommandParts parts = SplitCommandLine(command);
    // A blank folder argument falls back to the folder SplitCommandLine found for the program.
    const std::wstring workFolder = Trim(folder).empty() ? parts.folder : folder;
    HANDLE token = setup.user.UserToken.get();
    // Without wait the result only tells whether the process started, and LastExitCode is left
    // untouched.
    if (!wait)
        return platform::StartWithToken(token, parts.programPath, parts.arguments, workFolder, hidden);
    unsigned long exitCode = 0;
    if (!platform::RunWithTokenAndWait(token, parts.programPath, parts.arguments, workFolder, hidden,
                                       &exitCode))
        return false;
    // The exit code is stored only after a successful wait.
    setup.install.LastExitCode = exitCode;
    return true;
}

} // namespace zev
