// What an upgrade takes over from the earlier version's uninstall file, and what a patch adds to it.
#include "system/patched_program.h"

#include "core/codepage.h"
#include "core/text.h"
#include "log/install_log_lines.h"
#include "platform/file_system.h"
#include "platform/new_file.h"
#include "platform/process.h"
#include "system/old_uninstall_files.h"
#include "system/uninstall_file_reader.h"
#include "system/uninstall_registration_text.h"

namespace zev {

namespace {

// Reads the last system error number, so it must be called straight after the failing step.
ErrorReport LastError(const std::wstring& what) {
    const unsigned long code = platform::LastErrorNumber();
    return {static_cast<long>(code), what + L": " + platform::SystemErrorText(code)};
}

// Lines are joined with CRLF between them and none after the last, matching FileLines' split.
std::wstring Joined(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? L"" : L"\r\n") + lines[i];
    return text;
}

} // namespace

std::optional<ErrorReport> TakeOverOldRegistry(Setup& setup, const std::wstring& file) {
    // This read only tests readability; FileLines reads the file again, and its taken-over lines
    // are appended after any gathered earlier.
    if (!platform::ReadFileBytes(file))
        return LastError(L"The old version's uninstall file " + file + L" could not be read");
    const std::vector<std::wstring> taken = TakenOverRegistryLines(FileLines(file));
    setup.install.OldRegistryStatements.insert(setup.install.OldRegistryStatements.end(), taken.begin(),
                                               taken.end());
    return std::nullopt;
}

std::optional<ErrorReport> LinkPatchToProgram(Setup& setup, const std::wstring& file) {
    Step(setup, L" - BEGIN Modifying uninstall settings file for program we are patching");
    const Settings& s = setup.settings;
    // The uninstaller is the configured name in the program folder, or else the earlier version's
    // uninstaller path.
    const std::wstring uninstaller = !s.UninstallerName.empty()
                                         ? JoinPath(setup.folders.ProgramFolder, s.UninstallerName)
                                         : setup.run.Old.OldUninstallerPath;
    const std::wstring command =
        UninstallCommand(uninstaller, setup.install.UninstallDefinitionPath) + L" /AUTO";
    if (!platform::ReadFileBytes(file))
        return LastError(L"The uninstall file " + file + L" could not be read");
    const std::vector<std::wstring> lines = WithPatchUninstallCommand(FileLines(file), command);
    // An empty result is reported with code 13 as a file without its closing line.
    if (lines.empty())
        return ErrorReport{13, L"The uninstall file " + file + L" is incomplete: it has no closing line"};

    // The new text goes to a work file, is read back and compared byte for byte, and only then
    // replaces the original, so a short or failed write never overwrites the uninstall file.
    const std::wstring work = JoinPath(setup.folders.ProgramFolder, L"untemp.dat");
    const std::string bytes = TextFileBytes(Joined(lines));
    platform::ClearAttributes(work);
    platform::DeleteFilePath(work);
    if (!platform::WriteNewFile(work, bytes) || platform::ReadFileBytes(work) != bytes) {
        // The error is taken before the cleanup delete so that the delete cannot change the
        // reported error.
        const ErrorReport error = LastError(L"The work file " + work + L" could not be written");
        platform::DeleteFilePath(work);
        return error;
    }
    // The original attributes are cleared for the replace and restored afterwards, on failure too.
    // If they could not be read or set, the file is made hidden and read-only instead.
    const auto attributes = platform::FileAttributes(file);
    platform::ClearAttributes(file);
    if (!platform::ReplaceWith(file, work)) {
        const ErrorReport error = LastError(L"The uninstall file " + file + L" could not be replaced");
        if (attributes)
            platform::SetAttributes(file, *attributes);
        platform::DeleteFilePath(work);
        return error;
    }
    if (!attributes || !platform::SetAttributes(file, *attributes))
        platform::MakeHiddenReadOnly(file);
    // Records which uninstall file received the automatic uninstall command.
    setup.install.AddedAutorunUninstallTo = file;
    Step(setup, L" - END Modifying uninstall settings file for program we are patching");
    return std::nullopt;
}

} // namespace zev
