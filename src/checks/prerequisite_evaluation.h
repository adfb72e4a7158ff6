#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/registry_root.h"
#include "core/registry_view.h"
#include "run/check_state.h"
#include "run/prerequisite.h"

namespace zev {

// What the evaluation of a prerequisite asks of the computer.
class PrerequisiteProbe {
public:
    virtual ~PrerequisiteProbe() = default;

    struct CheckProgramRun {
        bool started = false;
        unsigned long exitCode = 0;
        std::optional<std::vector<std::wstring>> failureLines; // the program's "zevsetup-ret1.dat"
        std::optional<std::vector<std::wstring>> extraLines;   // its "zevsetup-ret2.dat", when asked for
    };
    // Removes both return files, runs the command in its program's folder and waits for it, then reads
    // and removes the files it left.
    virtual CheckProgramRun RunCheckProgram(const std::wstring& command, bool readExtraLines) = 0;

    virtual bool FileExists(const std::wstring& path) = 0;
    // "major.minor.revision.build"; empty when the file has no version.
    virtual std::optional<std::wstring> FileVersion(const std::wstring& path) = 0;
    // The names of the files a pattern finds (hidden, system and read-only ones included).
    virtual std::vector<std::wstring> ListFileNames(const std::wstring& pattern) = 0;
    virtual bool RedirectionDisabled() = 0;
    // False when the system refused.
    virtual bool SetRedirectionDisabled(bool disabled) = 0;

    virtual bool KeyExists(RegistryRoot root, const std::wstring& subKey, RegistryView view) = 0;
    struct ValueRead {
        std::optional<std::wstring> text; // strings as stored, numbers in decimal
        long code = 0;                    // the system's result when the value cannot be read
    };
    virtual ValueRead ReadValue(RegistryRoot root, const std::wstring& subKey, const std::wstring& name,
                                RegistryView view) = 0;
};

struct PrerequisiteContext {
    bool is64BitWindows = false;
    bool package64 = false;      // INSTALLAS64BIT: redirection is off while the checks run
    std::wstring systemFolder;   // as the folder tokens resolved it
    std::wstring initCurrentDir; // the package's folder, for relative check programs
};

struct PrerequisiteEvaluation {
    bool failed = false;
    // File-system redirection could not be switched: the run ends with code 15 and this message.
    std::optional<std::wstring> redirectionFailure;
};

// Evaluates one prerequisite: its check programs, then its file tests, then its registry tests. With
// `diagnostic` its LogText receives every step; Failed is set either way.
PrerequisiteEvaluation EvaluatePrerequisite(Prerequisite& prerequisite, bool diagnostic,
                                            const PrerequisiteContext& context, PrerequisiteProbe& probe,
                                            CheckState& state);

// A check program's command made absolute: a leading single backslash means the package's folder, as
// does a path without a drive.
std::wstring ResolveCheckCommand(const std::wstring& entry, const std::wstring& initCurrentDir);

} // namespace zev
