#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "definition/definition.h"
#include "run/run_state.h"
#include "run/settings.h"

namespace zev {

enum class SettingsPass { First, Second };

// What the reader needs to know of the run and the system.
struct SettingsContext {
    int osMajor = 0;
    int osMinor = 0;
    std::wstring systemFolder;
    // A whole number from 1 to n, drawn at random (OPENURLINSTALL's "<RANDOM>").
    std::function<int(int)> drawRandom;
};

// A definition error: the pass stops and the run ends with code 2.
struct DefinitionProblem {
    enum class Shown { Notice, Box };
    Shown shown = Shown::Notice;
    std::wstring message;
    // Title of a message box: "Error", or empty for the application title.
    std::wstring title;
};

struct SettingsReadResult {
    std::optional<DefinitionProblem> problem;
    // The package installs no uninstaller (text 35 warns of it); the pass went on.
    bool noUninstallerWarning = false;
    // Notices of definition lines that were dropped; the pass went on.
    std::vector<std::wstring> warnings;
};

inline constexpr wchar_t kGeneralDefinitionError[] =
    L"Setup Error: The Setup definition file is missing some of the values it needs. Setup aborted.";

// One settings pass over the definition. The first pass reads what start-up needs before the folders
// are known; the second reads everything, after the folder tokens were resolved.
SettingsReadResult ReadSettings(const SetupDefinition& definition, SettingsPass pass,
                                const SettingsContext& context, Settings& settings, RunState& run);

// The three message texts, from their blocks (a complete block replaces a single-line form).
void ReadMessageBlocks(const SetupDefinition& definition, Settings& settings);

} // namespace zev
