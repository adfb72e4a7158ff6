/*
 * Evaluates one custom prerequisite against the computer by asking a PrerequisiteProbe, always in
 * the order check programs, file tests, registry tests. An Evaluator built for each call holds the
 * running Flags, which every test moves through Passed and Failed. It also buffers diagnostic
 * lines until Finish appends them to LogText. When filesystem redirection cannot be switched it
 * records a stop message, which ends the tests and is returned in place of a verdict. The
 * prerequisite itself is written to: resolved check commands, the first check's exit code and
 * Failed.
 */
#include "checks/prerequisite_evaluation.h"

#include <algorithm>

#include "checks/prerequisite_parse.h"
#include "checks/prerequisite_rules.h"
#include "core/text.h"

namespace zev {

namespace {

// The running outcome of one evaluation. failed becomes the prerequisite's Failed at the end.
// orSatisfied is set by a pass only in OR mode; from then on it blocks Failed and ends the file
// and registry loops.
struct Flags {
    bool failed = false;
    bool anyPassed = false;
    bool orSatisfied = false;
};

class Evaluator {
public:
    // Holds only references, so everything passed in must outlive it. EvaluatePrerequisite uses it
    // as a temporary for a single Run.
    Evaluator(Prerequisite& p, bool diagnostic, const PrerequisiteContext& context, PrerequisiteProbe& probe,
              CheckState& state)
        : p_(p), diagnostic_(diagnostic), context_(context), probe_(probe), state_(state) {}

    PrerequisiteEvaluation Run() {
        Log(L"Checking " + p_.Name);
        Log(OrMode() ? L"At least 1 check must be successful for this prerequisite to pass (OR mode)."
                     : L"All checks must be successful for this prerequisite to pass (AND mode).");
        RunCheckPrograms();
        // At most the first 18 entries are read. An empty entry ends the list rather than being
        // skipped, so entries after a blank one are never tested. Check programs ran before this
        // loop without regard to Done, so they may already have settled the outcome.
        for (std::size_t i = 0; i < Evaluated(p_.FileTests) && !stopped(); ++i) {
            if (p_.FileTests[i].empty() || Done())
                break;
            TestFile(p_.FileTests[i]);
        }
        for (std::size_t i = 0; i < Evaluated(p_.RegistryTests) && !stopped(); ++i) {
            if (p_.RegistryTests[i].key.empty() || Done())
                break;
            TestRegistry(p_.RegistryTests[i]);
        }
        PrerequisiteEvaluation result;
        // A stop outranks any verdict: Failed is left as it was, SpecialFlag 3 is not recorded and
        // result.failed stays false. The caller acts on redirectionFailure instead.
        if (stopped()) {
            result.redirectionFailure = stop_;
            Finish();
            return result;
        }
        // Recorded in the shared state whether the prerequisite passed or failed.
        if (p_.SpecialFlag == 3) {
            Log(L"Special Flag 3 encountered - Will add Access Trusted Location info to registry during "
                L"install");
            state_.AccessTrustedLocationWanted = true;
        }
        p_.Failed = flags_.failed;
        Log(p_.Failed ? L"Prerequisite failed." : L"Prerequisite passed.");
        Finish();
        result.failed = p_.Failed;
        return result;
    }

private:
    // A list filled to the parse capacity of 20 has its last two entries ignored.
    template <typename List> static std::size_t Evaluated(const List& list) {
        return std::min(list.size(), kPrerequisiteEntriesEvaluated);
    }

    // Only Mode 1 selects OR; 0 or any other value means AND.
    bool OrMode() const { return p_.Mode == 1; }
    bool stopped() const { return stop_.has_value(); }
    // File and registry tests end once the outcome is settled.
    bool Done() const { return flags_.orSatisfied || (!OrMode() && flags_.failed); }

    void Log(const std::wstring& line) {
        if (diagnostic_)
            lines_.push_back(line);
    }

    // A separator goes before the first buffered line only when LogText already held text. For
    // example, "A" plus lines "B" and "C" gives A, CR LF, B, CR LF, C.
    void Finish() {
        if (!diagnostic_)
            return;
        for (const std::wstring& line : lines_)
            p_.LogText += (p_.LogText.empty() ? L"" : L"\r\n") + line;
    }

    // In AND mode a pass leaves failed untouched, so one earlier failure stays. In OR mode a pass
    // clears any earlier failure: fail, pass, fail ends with failed false.
    void Passed() {
        flags_.anyPassed = true;
        if (OrMode()) {
            flags_.failed = false;
            flags_.orSatisfied = true;
        }
    }

    // One passed test is enough in OR mode, whatever fails after it.
    void Failed() {
        if (!flags_.orSatisfied)
            flags_.failed = true;
    }

    // SpecialFlag 2 or 3 asks the probe for the extra return lines and records the reported
    // downloader version. Every entry runs even after the outcome is settled, and a blank or
    // whitespace-only entry ends the list.
    void RunCheckPrograms() {
        const bool extra = p_.SpecialFlag == 2 || p_.SpecialFlag == 3;
        for (std::size_t i = 0; i < Evaluated(p_.CheckPrograms); ++i) {
            if (Trim(p_.CheckPrograms[i]).empty())
                break;
            // The entry is overwritten in place, so after Run the prerequisite holds the absolute
            // command that was run.
            std::wstring& entry = p_.CheckPrograms[i];
            entry = ResolveCheckCommand(entry, context_.initCurrentDir);
            const PrerequisiteProbe::CheckProgramRun run = probe_.RunCheckProgram(entry, extra);
            const std::wstring code = L" [Exit Code: " + std::to_wstring(run.exitCode) + L"]";
            // Only the first entry's exit code is kept, and only when it started; it is narrowed
            // to std::int16_t.
            if (i == 0 && run.started)
                p_.FirstCheckExitCode = static_cast<std::int16_t>(run.exitCode);
            // The exit code never decides the result. A program that did not start fails. A
            // failure return file fails even with exit code 0. Anything else passes, whatever its
            // code.
            if (!run.started) {
                Failed();
                Log(L"Failed RunCheckEXE: '" + entry + L"'. Could not run this program.");
            } else if (run.failureLines) {
                Failed();
                const std::vector<std::wstring>& lines = *run.failureLines;
                std::wstring text = L"Failed RunCheckEXE: '" + entry +
                                    L"'. It reported that its checks failed. Specific reason: " +
                                    (lines.empty() ? L"" : lines[0]) + code;
                if (extra) {
                    // Takes the second line of the failure file, or empty when there is none, and
                    // replaces any version stored by an earlier prerequisite.
                    state_.DownloaderAccessVersion = lines.size() > 1 ? lines[1] : L"";
                    text += L" [IU/WEB Access Ver: " + state_.DownloaderAccessVersion + L"]";
                }
                Log(text);
            } else {
                Passed();
                Log(L"Success on RunCheckEXE: '" + entry + L"'. It reported that its checks passed." + code);
            }
            // Extra lines are logged whether the program passed, failed or never started.
            if (extra && run.extraLines) {
                for (const std::wstring& line : *run.extraLines)
                    Log(line);
            }
        }
    }

    // Both folder tokens become the same systemFolder; which bitness they reach is chosen by
    // switching redirection in Attempt. A path ends in one of these cases: 32-bit Windows, a path
    // naming no system folder, or an attempt in the chosen view. With SysFolderMode 1, a failed
    // attempt is retried in the other view.
    void TestFile(const std::wstring& entry) {
        const FileTest test = ParseFileTest(entry);
        const bool token32 = ContainsNoCase(test.path, L"<SYSTEMFOLDER32BIT>");
        const bool token64 = ContainsNoCase(test.path, L"<SYSTEMFOLDER64BIT>");
        std::wstring path = ReplaceAllNoCase(test.path, L"<SYSTEMFOLDER32BIT>", context_.systemFolder);
        path = ReplaceAllNoCase(path, L"<SYSTEMFOLDER64BIT>", context_.systemFolder);
        // A path that contains the system folder as written, with no token, also takes the
        // redirection route; a blank systemFolder never counts.
        const bool plainSystem = !token32 && !token64 && !Trim(context_.systemFolder).empty() &&
                                 ContainsNoCase(path, context_.systemFolder);
        // On 32-bit Windows redirection is never touched. A 64-bit token is skipped without a pass
        // or fail unless SysFolderMode is 1.
        if (!context_.is64BitWindows) {
            if (token64) {
                if (p_.SysFolderMode != 1) {
                    Log(L"This is a 32-bit OS which does not have a 64-bit system folder. This file "
                        L"condition will be ignored.");
                    return;
                }
                Log(L"This is a 32-bit OS which does not have a 64-bit system folder, but the 32-bit folder "
                    L"will be used to test this condition instead.");
            }
            Attempt(test, path, std::nullopt);
            return;
        }
        if (!token32 && !token64 && !plainSystem) {
            Attempt(test, path, std::nullopt);
            return;
        }
        // A 64-bit token wins, a 32-bit token picks 32-bit, and a plain system path follows
        // package64. A path with both tokens uses 64-bit.
        const bool use64 = token64 || (!token32 && context_.package64);
        if (plainSystem)
            Log((use64 ? L"64-bit system folder will be used. (Line: "
                       : L"32-bit system folder will be used. (Line: ") +
                path + L")");
        // The saved flags undo the first attempt's failure before the retry. The retry happens
        // only after a failed first attempt, with no stop recorded and SysFolderMode 1.
        const Flags before = flags_;
        if (Attempt(test, path, use64) || stopped() || p_.SysFolderMode != 1)
            return;
        flags_ = before;
        Log(use64 ? L"Attempting re-try of file condition in 32-bit system folder."
                  : L"Attempting re-try of file condition in 64-bit system folder.");
        Attempt(test, path, !use64);
    }

    // One file test with redirection set for the system folder it names (when it names one), put back
    // afterwards. True when the test passed.
    bool Attempt(const FileTest& test, const std::wstring& path, std::optional<bool> use64) {
        // The current state is read so it can be put back exactly. For example, use64 true while
        // redirection is already disabled changes nothing, and nullopt never changes anything.
        const bool wasDisabled = probe_.RedirectionDisabled();
        const bool change = use64 && *use64 != wasDisabled;
        if (change) {
            // When switching fails the test does not run and counts neither as passed nor failed;
            // the stop ends the evaluation.
            if (!probe_.SetRedirectionDisabled(*use64)) {
                Stop(*use64 ? L"ERROR: 64-bit redirection could not be disabled."
                            : L"ERROR: 64-bit redirection could not be enabled.",
                     *use64 ? L"64-bit filesystem redirection could not be disabled on your computer."
                            : L"64-bit filesystem redirection was needed but could not be enabled on your "
                              L"computer.");
                return false;
            }
            LogRedirection(*use64);
        }
        const bool passed = TestOneFile(test, path);
        if (change) {
            // A failed restore records a stop but still returns the result of the test that ran.
            if (!probe_.SetRedirectionDisabled(wasDisabled)) {
                Stop(wasDisabled ? L"ERROR: 64-bit filesystem redirection could not be re-disabled."
                                 : L"ERROR: 64-bit filesystem redirection could not be re-enabled.",
                     wasDisabled
                         ? L"64-bit filesystem redirection could not be re-disabled on your computer."
                         : L"64-bit filesystem redirection could not be re-enabled on your computer.");
                return passed;
            }
            LogRedirection(wasDisabled);
        }
        return passed;
    }

    void LogRedirection(bool disabled) {
        Log(disabled ? L"64-bit filesystem redirection is off." : L"64-bit filesystem redirection is on.");
    }

    void Stop(const std::wstring& logLine, const std::wstring& reason) {
        Log(logLine);
        stop_ = L"Error: This installer will not work on your computer. Reason: " + reason;
    }

    // path is taken by value so the resolved wildcard name never reaches the caller, whose retry
    // starts again from the pattern. An existence test passes without reading the version. A
    // missing file or missing version info fails.
    bool TestOneFile(const FileTest& test, std::wstring path) {
        if (const auto wildcard = SplitWildcard(path))
            path = ResolveWildcard(path, *wildcard,
                                   probe_.ListFileNames(wildcard->prefix + L"*" + wildcard->suffix));
        if (!probe_.FileExists(path)) {
            Failed();
            Log(L"Failed file check on '" + path + L"'. File could not be found / does not exist.");
            return false;
        }
        if (test.test == VersionTest::Exists) {
            Passed();
            Log(L"Successful file check on '" + path + L"'. The file did exist.");
            return true;
        }
        const auto version = probe_.FileVersion(path);
        if (!version) {
            Failed();
            Log(L"Failed file check on '" + path + L"'. Could not get the file's version info.");
            return false;
        }
        const bool passed = VersionPasses(test.test, *version, test.version);
        passed ? Passed() : Failed();
        Log(FileVersionLogText(passed, path, test.test, *version, test.version));
        return passed;
    }

    // On 32-bit Windows only the 32-bit view is used. On 64-bit Windows, RegistryView 1 uses only
    // 64-bit, 2 uses only 32-bit, and any other value tries 64-bit then 32-bit, stopping at the
    // first view that passes.
    void TestRegistry(const PrerequisiteRegistryTest& test) {
        const PrerequisiteKey key = SplitPrerequisiteKey(test.key);
        std::vector<RegistryView> views{RegistryView::View32};
        if (context_.is64BitWindows) {
            if (p_.RegistryView == 1)
                views = {RegistryView::View64};
            else if (p_.RegistryView != 2)
                views = {RegistryView::View64, RegistryView::View32};
        }
        const Flags before = flags_;
        for (std::size_t i = 0; i < views.size(); ++i) {
            // A test that failed in the 64-bit view is forgotten when the 32-bit view is tried.
            if (i > 0)
                flags_ = before;
            if (context_.is64BitWindows)
                Log(views[i] == RegistryView::View64 ? L"Setting registry view to 64-bit."
                                                     : L"Setting registry view to 32-bit.");
            if (AttemptRegistry(test, key, views[i]))
                return;
        }
    }

    // Without a value name the key's existence decides, and [ORGREATER] ranges are allowed. An
    // empty value name is still a name and is read as a value. An unreadable value fails and logs
    // the system's code; a readable value with no condition passes.
    bool AttemptRegistry(const PrerequisiteRegistryTest& test, const PrerequisiteKey& key,
                         RegistryView view) {
        if (!test.valueName) {
            const bool exists = KeyOrRangeExists(test, key, view);
            exists ? Passed() : Failed();
            Log(exists ? L"Success on registry key: '" + test.key + L"'. The key does exist."
                       : L"Failed on registry key: '" + test.key + L"'. The key does not exist.");
            return exists;
        }
        const std::wstring& name = *test.valueName;
        const PrerequisiteProbe::ValueRead read = probe_.ReadValue(key.root, key.subKey, name, view);
        if (!read.text) {
            Failed();
            Log(L"Failed on registry value: '" + name + L"' in '" + test.key +
                L"'. The value does not exist. The function return code was '" + std::to_wstring(read.code) +
                L"'");
            return false;
        }
        if (!test.condition) {
            Passed();
            Log(L"Success on registry value: '" + name + L"' in '" + test.key + L"'. The value does exist.");
            return true;
        }
        const RegistryCondition condition = ParseRegistryCondition(*test.condition);
        const bool passed = ConditionPasses(condition, *read.text);
        passed ? Passed() : Failed();
        Log(RegistryConditionLogText(passed, name, test.key, *read.text, condition));
        return passed;
    }

    // Without the marker this is a plain key test. With it, candidates are tried in order until
    // one exists. Only the first miss and the last candidate are logged, so a range of hundreds of
    // keys adds at most a few lines.
    bool KeyOrRangeExists(const PrerequisiteRegistryTest& test, const PrerequisiteKey& key,
                          RegistryView view) {
        const auto range = OrGreaterCandidates(key.subKey);
        if (!range)
            return probe_.KeyExists(key.root, key.subKey, view);
        Log(L"[ORGREATER] found for: '" + test.key + L"'.");
        bool reportedMissing = false;
        for (const std::wstring& candidate : range->candidates) {
            const std::wstring shown = key.rootName + L"\\" + candidate;
            if (probe_.KeyExists(key.root, candidate, view)) {
                Log(L"Checking possible key: '" + shown + L"'. The key DOES exist.");
                return true;
            }
            if (!reportedMissing) {
                Log(L"Checking possible key: '" + shown + L"'. The key does not exist.");
                Log(L"Now checking up to: '" + key.rootName + L"\\" + range->candidates.back() + L"'.");
                reportedMissing = true;
            }
        }
        return false;
    }

    Prerequisite& p_;
    bool diagnostic_;
    const PrerequisiteContext& context_;
    PrerequisiteProbe& probe_;
    // Receives AccessTrustedLocationWanted and DownloaderAccessVersion, which outlive this
    // evaluation.
    CheckState& state_;
    Flags flags_;
    std::vector<std::wstring> lines_;
    // Set by Stop; once set no further file or registry tests run, and the message becomes
    // redirectionFailure.
    std::optional<std::wstring> stop_;
};

} // namespace

// A new Evaluator on each call, so flags and buffered lines never carry over from one prerequisite
// to the next.
PrerequisiteEvaluation EvaluatePrerequisite(Prerequisite& prerequisite, bool diagnostic,
                                            const PrerequisiteContext& context, PrerequisiteProbe& probe,
                                            CheckState& state) {
    return Evaluator(prerequisite, diagnostic, context, probe, state).Run();
}

std::wstring ResolveCheckCommand(const std::wstring& entry, const std::wstring& initCurrentDir) {
    std::wstring command = entry;
    if (!command.empty() && command[0] == L'\\' && (command.size() < 2 || command[1] != L'\\'))
        command.erase(0, 1);
    const bool absolute =
        (!command.empty() && command[0] == L'\\') || (command.size() >= 2 && command[1] == L':');
    return absolute ? command : initCurrentDir + L"\\" + command;
}

} // namespace zev
