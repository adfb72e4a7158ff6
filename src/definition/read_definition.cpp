/*
 * Reads the setup definition from one of two places, a data resource built into the program or a
 * definition file beside it, and stores its deciphered lines in setup.definition.
 * ReadSetupDefinition first checks which sources exist, along with a builder registry key, the /PS
 * switch and a flag file, and lets ChooseDefinitionSource pick one. It then reads and splits the
 * lines, limits their count, deciphers them and can write a diagnostic copy. Any unusable source
 * ends the run through DefinitionUnusable. FindDefinitionSections must run after the lines are
 * stored.
 */
#include "definition/read_definition.h"

#include <windows.h>

#include "core/codepage.h"
#include "definition/definition.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "resources/resource_ids.h"
#include "run/command_line.h"
#include "run/exit_codes.h"
#include "run/notices.h"
#include "run/texts.h"

namespace zev {

namespace {

// Shows text 34 in the run's language, with its English form, and ends the run with the
// missing-definition exit code.
[[noreturn]] void DefinitionUnusable(Setup& setup) {
    const std::wstring text = Text(setup.run, 34);
    Refuse(setup, kExitDefinitionMissing, text, EnglishText(34));
}

std::vector<std::wstring> ReadLines(Setup& setup, DefinitionSource source) {
    if (source == DefinitionSource::Resource) {
        const auto bytes = platform::ResourceBytes(RT_RCDATA, ZEV_RCDATA_DEFINITION);
        if (!bytes)
            DefinitionUnusable(setup);
        // Resource bytes first go through ResourceTextBytes, and file bytes are converted as they
        // are. Each source has its own splitter.
        return SplitResourceText(AnsiToWide(ResourceTextBytes(*bytes)));
    }
    const auto bytes = platform::ReadFileBytes(kDefinitionFileName);
    if (!bytes)
        DefinitionUnusable(setup);
    return SplitFileText(AnsiToWide(*bytes));
}

} // namespace

void ReadSetupDefinition(Setup& setup) {
    const bool file = platform::FileExists(kDefinitionFileName);
    const bool resource = platform::ResourceExists(RT_RCDATA, ZEV_RCDATA_DEFINITION);
    const bool builderKey =
        platform::RegistryKeyExists(HKEY_LOCAL_MACHINE, kBuilderKey, RegistryView::View32);
    const bool patchSwitch = HasSwitch(setup.run.CommandLine, L"/PS");
    const bool flagFile = platform::FileExists(kDefinitionFlagFileName);
    const DefinitionSource source = ChooseDefinitionSource(file, resource, builderKey, patchSwitch, flagFile);
    if (source == DefinitionSource::None)
        DefinitionUnusable(setup);

    std::vector<std::wstring> lines = ReadLines(setup, source);
    // The line count is checked before deciphering, so an oversized definition is never processed.
    if (lines.size() > kMaxDefinitionLines)
        DefinitionUnusable(setup);
    DecipherDefinition(lines);
    // /DATDIAG writes the deciphered lines back out in ANSI form under the diagnostic file name.
    if (HasSwitch(setup.run.CommandLine, L"/DATDIAG"))
        platform::WriteFileBytes(kDiagnosticCopyFileName, WideToAnsi(DiagnosticCopyText(lines)));
    // Lines reach setup.definition only after every check above has passed.
    setup.definition.lines = std::move(lines);
}

void FindDefinitionSections(Setup& setup) {
    if (!FindSections(setup.definition))
        Refuse(setup, kExitDefinitionError, kMissingSectionsMessage);
}

} // namespace zev
