/*
 * Reads the definition's custom prerequisites, evaluates them against the running computer and
 * starts the handling of those that fail. SystemProbe gives the evaluation its access to the real
 * system: check programs, files and their versions, file-system redirection, and the registry
 * through the setup's registry layer. A parse error in a block refuses the run, and any exception
 * during evaluation refuses it with the current error number. CheckPrerequisites runs the steps in
 * order: read, evaluate all, then handle the failures.
 */
#include "checks/prerequisite_checks.h"

#include "checks/missing_components.h"
#include "checks/os_list.h"
#include "checks/prerequisite_evaluation.h"
#include "checks/prerequisite_parse.h"
#include "checks/prerequisite_rules.h"
#include "core/setup_error.h"
#include "core/text.h"
#include "engine/run_and_wait.h"
#include "platform/file_system.h"
#include "platform/redirection.h"
#include "platform/version_info.h"
#include "run/command_line.h"
#include "run/exit_codes.h"
#include "run/notices.h"
#include "system/registry_access.h"

namespace zev {

namespace {

constexpr int kNormalWindow = 1;

class SystemProbe : public PrerequisiteProbe {
public:
    explicit SystemProbe(Setup& setup) : setup_(setup) {}

    CheckProgramRun RunCheckProgram(const std::wstring& command, bool readExtraLines) override {
        // A check program reports through two files in the temp folder: its failure lines and,
        // when asked for, extra lines.
        const std::wstring failed = JoinPath(setup_.folders.TempFolder, kCheckFailedFileName);
        const std::wstring extra = JoinPath(setup_.folders.TempFolder, kCheckExtraFileName);
        // Files left by an earlier run that ended before reading them must not decide this check.
        platform::DeleteFilePath(failed);
        platform::DeleteFilePath(extra);
        const ProgramCommand split = SplitProgramCommand(command);
        // The program runs from its own folder, and the start-up folder is set back afterwards.
        platform::SetCurrentFolder(platform::FolderOf(split.program));
        CheckProgramRun run;
        run.started = RunProgramAndWait(setup_, split.program, split.arguments, kNormalWindow, &run.exitCode);
        platform::SetCurrentFolder(setup_.run.InitCurrentDir);
        run.failureLines = platform::ReadTextFileLines(failed);
        platform::DeleteFilePath(failed);
        if (readExtraLines) {
            run.extraLines = platform::ReadTextFileLines(extra);
            platform::DeleteFilePath(extra);
        }
        return run;
    }

    bool FileExists(const std::wstring& path) override { return platform::FileExists(path); }

    std::optional<std::wstring> FileVersion(const std::wstring& path) override {
        cVersion version;
        version.FileName(path);
        // An unreadable version resource gives nullopt rather than empty text.
        if (!version.VersionInfoSuccess)
            return std::nullopt;
        return version.VersionText();
    }

    std::vector<std::wstring> ListFileNames(const std::wstring& pattern) override {
        return platform::ListFileNames(pattern);
    }

    bool RedirectionDisabled() override { return platform::Redirection::IsDisabled(); }

    bool SetRedirectionDisabled(bool disabled) override {
        return disabled ? platform::Redirection::Disable() : platform::Redirection::Revert();
    }

    // Through the registry access layer: a test under HKEY_CURRENT_USER reads the logged-on user's hive
    // when an administrator installs for that user.
    bool KeyExists(RegistryRoot root, const std::wstring& subKey, RegistryView view) override {
        return SetupRegKeyExists(setup_, root, subKey, view);
    }

    ValueRead ReadValue(RegistryRoot root, const std::wstring& subKey, const std::wstring& name,
                        RegistryView view) override {
        std::optional<StoredValue> value;
        // The registry code is passed on whether or not a value was read; a value that was read is
        // turned into its comparable text.
        const long code = SetupRegRead(setup_, root, subKey, name, view, value);
        if (!value)
            return {std::nullopt, code};
        return {ComparableText(*value), code};
    }

private:
    Setup& setup_;
};

std::vector<Prerequisite> ParseAll(Setup& setup) {
    std::vector<Prerequisite> prerequisites;
    // The parser is given a test of a list against the running Windows.
    const auto matchesOs = [&setup](const std::wstring& list) { return MatchesOsList(list, setup.system); };
    for (const PrerequisiteBlock& block : setup.settings.CustomPrerequisites) {
        PrerequisiteParse parse = ParsePrerequisiteBlock(block, matchesOs);
        if (!parse.error.empty())
            Refuse(setup, kExitDefinitionError, parse.error);
        prerequisites.push_back(std::move(parse.prerequisite));
    }
    return prerequisites;
}

} // namespace

std::vector<std::wstring> ComponentOsLists(Setup& setup) {
    std::vector<std::wstring> lists;
    // Parses the blocks afresh instead of reading setup.checks, so it works before
    // ReadPrerequisites and changes nothing in setup.
    for (const Prerequisite& prerequisite : ParseAll(setup))
        lists.push_back(prerequisite.ExcludedOs);
    return lists;
}

void ReadPrerequisites(Setup& setup) {
    setup.checks.Prerequisites = ParseAll(setup);
}

bool EvaluatePrerequisites(Setup& setup, int number) {
    std::vector<Prerequisite>& prerequisites = setup.checks.Prerequisites;
    PrerequisiteContext context;
    context.is64BitWindows = setup.system.Is64BitWindows;
    context.package64 = setup.settings.INSTALLAS64BIT;
    context.systemFolder = setup.folders.SystemFolder;
    context.initCurrentDir = setup.run.InitCurrentDir;
    SystemProbe probe(setup);
    bool failed = false;
    try {
        for (std::size_t i = 0; i < prerequisites.size(); ++i) {
            // A number n visits only index n - 1; a number beyond the list evaluates nothing and
            // returns false.
            if (number > 0 && static_cast<std::size_t>(number) != i + 1)
                continue;
            const PrerequisiteEvaluation evaluation =
                EvaluatePrerequisite(prerequisites[i], number == 0, context, probe, setup.checks);
            if (evaluation.redirectionFailure)
                RefuseWithMessageBox(setup, kExitRedirection, *evaluation.redirectionFailure, L"Error");
            // Overwritten on each pass, so with number n it holds that prerequisite's result; with
            // 0 the return discards it.
            failed = evaluation.failed;
        }
    } catch (...) {
        // Any exception from evaluation ends here, and the same text is given twice to Refuse.
        const std::wstring text = L"An unknown error occurred while processing custom prerequisites. The "
                                  L"program cannot be installed. Error #" +
                                  std::to_wstring(CurrentErrorNumber()) + L".";
        Refuse(setup, kExitPrerequisiteError, text, text);
    }
    return number > 0 && failed;
}

void CheckPrerequisites(Setup& setup) {
    // /BYPASSCHECKS skips reading as well as evaluating, leaving setup.checks.Prerequisites
    // untouched.
    if (HasSwitch(setup.run.CommandLine, L"/BYPASSCHECKS"))
        return;
    ReadPrerequisites(setup);
    const bool package64 = setup.settings.INSTALLAS64BIT && setup.system.Is64BitWindows;
    // The guard lives until the function returns, so both evaluation and HandleMissingComponents
    // run under it. It gets false for a 32-bit package or on 32-bit Windows.
    platform::RedirectionGuard redirectionOff(package64);
    EvaluatePrerequisites(setup, 0);
    // In a diagnostic run the failed prerequisites are evaluated but never handled.
    if (!IsDiagnosticMode(setup.run.CommandLine))
        HandleMissingComponents(setup);
}

} // namespace zev
