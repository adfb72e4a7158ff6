// The uninstaller: undoes what an install recorded in its uninstall definition file.
//
// Exit codes: 0 finished (also when single items could not be removed; the log names them),
// 2 failed (the definition file is missing or incomplete, or another uninstall holds the lock),
// 1602 cancelled by the user.
#include <windows.h>

#include <optional>

#include "core/codepage.h"
#include "core/install_journal.h"
#include "core/number.h"
#include "core/text.h"
#include "definition/definition.h"
#include "definition/setting_value.h"
#include "permission_tool.h"
#include "platform/components.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "platform/redirection.h"
#include "platform/shell_folders.h"
#include "platform/system_info.h"
#include "run/command_line.h"
#include "self_removal.h"
#include "system/journal_rollback.h"
#include "uninstall_command_line.h"
#include "uninstall_definition.h"
#include "uninstall_run.h"
#include "uninstall_texts.h"

#include <shlobj.h>

namespace zev::uninstall {

namespace {

constexpr int kExitFinished = 0;
constexpr int kExitFailed = 2;
constexpr int kExitCancelled = 1602;

void WriteLog(const std::wstring& name, const UninstallReport& report) {
    std::wstring text;
    for (const std::wstring& line : report.log)
        text += line + L"\r\n";
    if (!report.notRemoved.empty()) {
        text += L"\r\nNot removed:\r\n";
        for (const std::wstring& item : report.notRemoved)
            text += item + L"\r\n";
    }
    platform::WriteFileBytes(JoinPath(platform::SystemTempFolder(), L"Uninstall Log-" + name + L".txt"),
                             TextFileBytes(text));
}

// Registers the components a restart left for later ("ZEVregisf.dat" lines marked <YESREG>).
int RegisterAfterRestart(const std::wstring& folder) {
    const auto bytes = platform::ReadFileBytes(JoinPath(folder, L"ZEVregisf.dat"));
    if (!bytes)
        return kExitFailed;
    const bool is64BitWindows = platform::GatherSystemInfo(false).Is64BitWindows;
    for (std::wstring line : SplitFileText(TextFromFileBytes(*bytes))) {
        if (!ContainsNoCase(line, L"<YESREG>"))
            continue;
        const bool is64 = ContainsNoCase(line, L"<64BIT>");
        for (const wchar_t* tag : {L"<YESREG>", L"<64BIT>", L"<32BIT>"})
            line = ReplaceAllNoCase(line, tag, L"");
        line = Trim(line);
        if (is64) {
            // The 64-bit registration program and component are reached only with redirection off.
            platform::RedirectionGuard view64(is64BitWindows);
            platform::RunRegistrationProgram(platform::SystemSystemFolder(), line, false);
        } else {
            platform::CallRegistrationEntry(line, false);
        }
    }
    return kExitFinished;
}

// Whether this program runs from the program folder; started by its short name from a folder past
// MAX_PATH, its path names the folder in another form.
bool InProgramFolder(const std::wstring& self, const std::wstring& programFolder) {
    const std::wstring folder = platform::FolderOf(self);
    return EqualsNoCase(folder, programFolder) || platform::SameFile(folder, programFolder);
}

// An install that was killed before it wrote the uninstall file left its journal beside where the file
// would be: the same rollback setup's next run would do. A journal that is refused removes nothing.
std::optional<int> RollBackFromJournal(const std::wstring& definitionPath, bool quiet) {
    const std::wstring programFolder = platform::FolderOf(definitionPath);
    const std::wstring path = JoinPath(programFolder, kInstallJournalName);
    const auto bytes = platform::ReadFileBytes(path);
    if (!bytes)
        return std::nullopt;
    const JournalReading reading = ReadInstallJournal(*bytes);
    UninstallReport report;
    if (!reading.journal) {
        report.log.push_back(L"The install journal " + path + L" is refused: " + reading.error);
        WriteLog(L"journal", report);
        if (!quiet)
            MessageBoxW(nullptr, Text(100, kTextDefinitionUnusable, path).c_str(),
                        Text(100, kTextCaption).c_str(), MB_OK | MB_ICONERROR);
        return kExitFailed;
    }
    JournalRollbackOptions options;
    options.journalPath = path;
    options.is64BitWindows = platform::GatherSystemInfo(false).Is64BitWindows;
    const std::wstring self = platform::ProgramPath();
    options.keepFile = self;
    const JournalRollbackResult result = RollBackJournal(*reading.journal, options);
    report.log = result.log;
    report.notRemoved = result.notUndone;
    if (!result.backupsRestored) {
        WriteLog(CleanProgramName(reading.journal->package), report);
        return kExitFailed;
    }
    std::vector<std::wstring> folders;
    if (!result.programFolder.empty()) {
        folders.push_back(result.programFolder);
        folders.insert(folders.end(), result.parents.begin(), result.parents.end());
    }
    if (InProgramFolder(self, programFolder))
        RemoveAfterExit(self, folders);
    if (!report.notRemoved.empty())
        WriteLog(CleanProgramName(reading.journal->package), report);
    if (!quiet)
        MessageBoxW(nullptr, Text(100, kTextRemoved, reading.journal->package).c_str(),
                    Text(100, kTextCaption).c_str(), MB_OK | MB_ICONINFORMATION);
    return kExitFinished;
}

int Run() {
    // Not the program folder: it is to be removed.
    platform::SetCurrentFolder(platform::SystemTempFolder());
    const UninstallCommandLine commandLine =
        ParseUninstallCommandLine(ArgumentsOf(platform::ProcessCommandLine()));
    if (commandLine.selfRemoval)
        return FinishRemoval(*commandLine.selfRemoval);
    if (!commandLine.registerFolder.empty())
        return RegisterAfterRestart(commandLine.registerFolder);
    if (commandLine.getSetAcl)
        return WritePermissionTool(JoinPath(platform::SystemTempFolder(), kPermissionToolName))
                   ? kExitFinished
                   : kExitFailed;
    const bool quiet = commandLine.automatic;

    // One uninstall at a time; an automatic one waits for the other to end.
    platform::UniqueHandle mutex(CreateMutexW(nullptr, TRUE, L"ZEVUNINSTALL"));
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        const DWORD wait = quiet ? WaitForSingleObject(mutex.get(), 300000) : WAIT_TIMEOUT;
        if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
            if (!quiet)
                MessageBoxW(nullptr, Text(100, kTextAlreadyRunning).c_str(), Text(100, kTextCaption).c_str(),
                            MB_OK | MB_ICONEXCLAMATION);
            return kExitFailed;
        }
    }

    const std::wstring definitionPath = commandLine.definitionPath;
    const auto bytes = platform::ReadFileBytes(definitionPath);
    if (!bytes && !definitionPath.empty()) {
        if (const std::optional<int> code = RollBackFromJournal(definitionPath, quiet))
            return *code;
    }
    // Written in ANSI, or in UTF-8 after its mark when a name did not fit.
    const auto definition = bytes ? ParseUninstallDefinition(SplitFileText(TextFromFileBytes(*bytes)))
                                  : std::optional<UninstallDefinition>{};
    if (!definition) {
        if (!quiet)
            MessageBoxW(nullptr, Text(100, kTextDefinitionUnusable, definitionPath).c_str(),
                        Text(100, kTextCaption).c_str(), MB_OK | MB_ICONERROR);
        return kExitFailed;
    }
    const int language = static_cast<int>(LeadingNumber(definition->Value(L"LANGUAGE")));
    const std::wstring name =
        definition->Value(L"NAME") +
        (Trim(definition->Value(L"VERSION")).empty() ? L"" : L" " + Trim(definition->Value(L"VERSION")));
    const std::wstring caption = Text(language, kTextCaption);
    const std::wstring programFolder = platform::FolderOf(definitionPath);

    if (!quiet) {
        if (MessageBoxW(nullptr, Text(language, kTextConfirm, name).c_str(), caption.c_str(),
                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return kExitCancelled;
        if (definition->Flag(L"ADMINREQ") && !platform::GatherSystemInfo(false).IsAdmin) {
            MessageBoxW(nullptr, Text(language, kTextAdminRequired).c_str(), caption.c_str(),
                        MB_OK | MB_ICONERROR);
            return kExitFailed;
        }
    }

    // Files the user added stay, unless the user, asked, wants them gone too.
    bool removeExtraFiles = false;
    if (!quiet && !commandLine.upgradeRemoval && !definition->Flag(L"AUTOKEEPEXTRAFILES")) {
        bool userFiles = false;
        for (const std::wstring& path : ExtraFiles(*definition, programFolder, definitionPath)) {
            const bool ours = EqualsNoCase(path, platform::ProgramPath()) ||
                              ContainsNoCase(path, L"\\Install Log-") ||
                              ContainsNoCase(path, L"\\OverwriteFileBackups\\") ||
                              ContainsNoCase(path, L"\\SystemFileBackups\\");
            userFiles = userFiles || !ours;
        }
        removeExtraFiles =
            userFiles && MessageBoxW(nullptr, Text(language, kTextExtraFiles, programFolder).c_str(),
                                     caption.c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    }
    // A patch's uninstall that the definition starts waits for the lock: it is let go meanwhile.
    const auto aroundPrograms = [&mutex](bool running) {
        if (!mutex)
            return;
        if (running)
            ReleaseMutex(mutex.get());
        else
            WaitForSingleObject(mutex.get(), INFINITE);
    };
    const UninstallReport report = RunUninstall(*definition, commandLine, programFolder, definitionPath,
                                                removeExtraFiles, aroundPrograms);

    // The program folder and the parents setup made for it go last, after this program.
    std::vector<std::wstring> folders;
    if (!commandLine.upgradeRemoval) {
        if (Trim(definition->Value(L"REMPROGFOLDER")) == L"1")
            folders.push_back(programFolder);
        folders.insert(folders.end(), definition->removeProgramFolders.begin(),
                       definition->removeProgramFolders.end());
    }
    const std::wstring self = platform::ProgramPath();
    if (InProgramFolder(self, programFolder)) {
        RemoveAfterExit(self, folders);
    } else {
        for (const std::wstring& folder : folders)
            platform::RemoveFolder(folder);
    }

    const int refresh = static_cast<int>(LeadingNumber(definition->Value(L"UNINSTALLSHELLREFRESH")));
    if (refresh != 0)
        SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);

    const std::wstring cleanName = CleanProgramName(definition->Value(L"NAME"));
    const bool incomplete = !report.notRemoved.empty();
    if (incomplete || !Trim(definition->Value(L"UNINSTDIAG")).empty())
        WriteLog(cleanName, report);
    if (!quiet) {
        std::wstring message =
            incomplete ? Text(language, kTextIncomplete, name,
                              JoinPath(platform::SystemTempFolder(), L"Uninstall Log-" + cleanName + L".txt"))
                       : Text(language, kTextRemoved, name);
        if (report.scheduledForRestart)
            message += L"\r\n\r\n" + Text(language, kTextInUse);
        MessageBoxW(nullptr, message.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
        const std::wstring url = Trim(definition->Value(L"OPENURLUNINSTALL"));
        if (!url.empty())
            platform::ShellOpen(url, L"", L"");
    }
    return kExitFinished;
}

} // namespace

} // namespace zev::uninstall

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    try {
        return zev::uninstall::Run();
    } catch (...) {
        return 2;
    }
}
