/*
 * Opens a command at the end of install the way the logged-on user would. OpenAsUser gathers facts
 * for ChooseLaunchMode and then does one of three things: it writes the command into a return file
 * for the bootstrapper, starts it with the token of a medium-integrity process in the console
 * session, or starts it from setup itself. The medium-integrity mode falls back to a direct start
 * when no candidate process starts it. OpenProgramAtEnd and OpenReadmeAtEnd first make OPENPROGRAM
 * and OPENREADME absolute against the program folder.
 */
#include "system/open_at_end.h"

#include "core/codepage.h"
#include "core/text.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/uac_facts.h"
#include "platform/user_token.h"
#include "run/command_line.h"
#include "run/notices.h"
#include "system/command_parts.h"
#include "system/launch_mode.h"
#include "system/user_candidates.h"

namespace zev {

namespace {

// The medium mandatory integrity RID; only process tokens with exactly this value are used.
constexpr DWORD kMediumIntegrity = 0x2000;

std::wstring Quoted(const std::wstring& path) {
    // Unlike a plain quoting helper, a path that already starts with a quote is returned
    // unchanged.
    return path.starts_with(L'"') ? path : L"\"" + path + L"\"";
}

LaunchFacts Facts(Setup& setup) {
    LaunchFacts facts;
    facts.ibsSwitch = HasSwitch(setup.run.CommandLine, L"/IBS");
    facts.bsSwitch = HasSwitch(setup.run.CommandLine, L"/BS");
    facts.requiresElevatedAdmin = setup.settings.REQUIRESELEVATEDADMIN;
    facts.treatedAsNonAdmin = setup.system.TreatedAsNonAdmin;
    facts.isAdmin = setup.system.IsAdmin;
    facts.osMajor = setup.system.OsMajor;
    facts.enableLua = platform::EnableLuaPolicy();
    return facts;
}

// The bootstrapper that started setup runs the command once setup has ended.
bool HandBack(Setup& setup, const wchar_t* fileName, const std::wstring& command) {
    // The return file holds the command followed by CRLF; the result is whether the write
    // succeeded.
    return platform::WriteFileBytes(JoinPath(setup.folders.TempFolder, fileName),
                                    TextFileBytes(command + L"\r\n"));
}

// Started with the token of a process of the logged-on user that runs at medium integrity, explorers
// first. A document goes through the shell's open call in that user's process, so its path is never
// read as a command.
bool RunAtMediumIntegrity(Setup& setup, const std::wstring& command) {
    std::vector<std::wstring> paths;
    // Paths and tokens are filled in step, so an index returned by UserProcessCandidates selects
    // both.
    std::vector<platform::UniqueHandle> tokens;
    for (const platform::SessionProcess& process :
         platform::ConsoleSessionProcesses(setup.system.OsMajor >= 6)) {
        platform::UniqueHandle token = platform::DuplicateProcessToken(process.id);
        if (!token || platform::TokenIntegrityRid(token.get()) != kMediumIntegrity)
            continue;
        paths.push_back(process.path);
        tokens.push_back(std::move(token));
    }
    const CommandParts parts = SplitCommandLine(command);
    const bool executable = NamesExecutable(command);
    // Candidates are tried in the order UserProcessCandidates returns, and the first successful
    // start ends the search. Non-executables go through rundll32's ShellExec_RunDLL with the path
    // quoted.
    for (const std::size_t i : UserProcessCandidates(paths)) {
        const bool started = executable
                                 ? platform::StartWithToken(tokens[i].get(), parts.programPath,
                                                            parts.arguments, parts.folder, false)
                                 : platform::StartWithToken(
                                       tokens[i].get(), JoinPath(setup.folders.SystemFolder, L"rundll32.exe"),
                                       L"shell32.dll,ShellExec_RunDLL " + Quoted(parts.programPath) +
                                           (parts.arguments.empty() ? L"" : L" " + parts.arguments),
                                       parts.folder, false);
        if (started)
            return true;
    }
    return false;
}

bool OpenDirectly(Setup& setup, const std::wstring& command) {
    const std::wstring& source = setup.run.SourceFolder;
    const CommandParts parts = SplitCommandLine(command);
    // The current folder is set to the source folder, then to the command's folder if it has one,
    // and is set back to the source folder after the start whether or not it succeeded.
    platform::SetCurrentFolder(source);
    if (!parts.folder.empty())
        platform::SetCurrentFolder(parts.folder);
    const bool started = NamesExecutable(command)
                             ? platform::StartDetached(parts.programPath, parts.arguments, SW_SHOWNORMAL)
                             : platform::ShellOpen(parts.programPath, parts.arguments, parts.folder);
    platform::SetCurrentFolder(source);
    return started;
}

} // namespace

bool OpenAsUser(Setup& setup, const std::wstring& command) {
    const LaunchChoice choice = ChooseLaunchMode(Facts(setup));
    // The conflict only warns; the chosen mode is still used.
    if (choice.settingsConflict) {
        // A silent run keeps the contradiction in its log instead.
        Warn(setup, L"ZEVSET.DAT SETTINGS ERROR: You have specified that your install is to be treated as a "
                    L"non-admin install when run by an admin, but yet your program to run at the end of "
                    L"install requires elevated admin rights.  If your program requires elevated admin "
                    L"rights, then you should not be treating an admin as a non-admin.  Please adjust your "
                    L"settings accordingly.");
    }
    switch (choice.mode) {
    case LaunchMode::MainBootstrapper:
        return HandBack(setup, L"ZEVBSreturn.dat", command);
    case LaunchMode::UpdateBootstrapper:
        return HandBack(setup, L"ZEVIUBSreturn.dat", command);
    case LaunchMode::LoggedOnUserMedium:
        // A failed medium-integrity start breaks out to a direct start by setup.
        if (RunAtMediumIntegrity(setup, command))
            return true;
        break;
    case LaunchMode::Direct:
        break;
    }
    return OpenDirectly(setup, command);
}

bool OpenProgramAtEnd(Setup& setup) {
    return OpenAsUser(setup, AbsoluteCommand(Trim(setup.settings.OPENPROGRAM), setup.folders.ProgramFolder));
}

bool OpenReadmeAtEnd(Setup& setup) {
    std::wstring readme = AbsoluteCommand(Trim(setup.settings.OPENREADME), setup.folders.ProgramFolder);
    // Any ".TXT" in the command, ignoring case, makes it an argument to notepad.exe from the
    // Windows folder, quoted unless already quoted.
    if (ContainsNoCase(readme, L".TXT"))
        readme = JoinPath(setup.folders.WindowsFolder, L"notepad.exe") + L" " + Quoted(readme);
    return OpenAsUser(setup, readme);
}

} // namespace zev
