#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "definition/settings_reader.h"

namespace zev::detail {

// Stops a pass at its first definition error.
struct StopReading {
    DefinitionProblem problem;
};

// One pass over the definition; the section readers are spread over a few files.
class SettingsReader {
public:
    SettingsReader(const SetupDefinition& definition, SettingsPass pass, const SettingsContext& context,
                   Settings& settings, RunState& run)
        : definition_(definition), pass_(pass), context_(context), settings_(settings), run_(run) {}

    SettingsReadResult Run();

private:
    void SetDefaults();
    void ReadProgramInfo();
    void ReadRunMode();
    void ReadPrerequisites();
    void ReadGui();
    void ReadFirstPassMiscellaneous();
    void ReadMiscellaneous();
    void ReadEntrySections();
    void ReadDisclaimer();
    void ReadRunPrograms();
    void ReadUninstallRunPrograms();
    void ReadPublisherInfo();

    // Misc items; each returns the line number where reading goes on.
    void ReadFileAssociation(const std::wstring& line);
    void ReadRightsItem(const std::wstring& line);
    int ReadTaskBlock(int opening, int last);
    int ReadAclBlock(int opening, int last);
    int ReadPrerequisiteBlock(int opening, int last);

    // Value kinds; an integer outside 16 bits stops the pass with the general definition error.
    std::int16_t Integer(std::wstring_view value) const;
    [[noreturn]] void Fail(DefinitionProblem problem) const;
    [[noreturn]] void FailGeneral() const;
    [[noreturn]] void FailBox(std::wstring message, std::wstring title = L"Error") const;

    const SetupDefinition& definition_;
    SettingsPass pass_;
    const SettingsContext& context_;
    Settings& settings_;
    RunState& run_;
    SettingsReadResult result_;
};

} // namespace zev::detail
