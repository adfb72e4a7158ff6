#pragma once

#include <string>
#include <vector>

#include "definition/definition.h"
#include "definition/settings_reader.h"

namespace zev::test {

// A definition of these lines with its sections found.
inline SetupDefinition MakeDefinition(std::vector<std::wstring> lines) {
    SetupDefinition definition;
    definition.lines = std::move(lines);
    FindSections(definition);
    return definition;
}

// The smallest complete definition (a name and one file to install), followed by `more` lines.
inline std::vector<std::wstring> CompleteDefinition(const std::vector<std::wstring>& more = {},
                                                    const std::wstring& name = L"App") {
    std::vector<std::wstring> lines = {
        L"<PROGRAMINFO>", L"NAME:" + name, L"</PROGRAMINFO>", L"<INSTALL>", L"\\app.exe <TO> <PROGRAMFOLDER>",
        L"</INSTALL>"};
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// Both settings passes over a definition, as start-up runs them.
struct SettingsRun {
    Settings settings;
    RunState run;
    SettingsContext context;
    SettingsReadResult first;
    SettingsReadResult second;

    explicit SettingsRun(int osMajor = 6, int osMinor = 1) {
        context.osMajor = osMajor;
        context.osMinor = osMinor;
        context.systemFolder = L"C:\\Windows\\system32";
        context.drawRandom = [](int) { return 1; };
    }

    // The first pass, and the second unless the first refused.
    const SettingsRun& Read(const std::vector<std::wstring>& lines) {
        const SetupDefinition definition = MakeDefinition(lines);
        first = ReadSettings(definition, SettingsPass::First, context, settings, run);
        if (!first.problem)
            second = ReadSettings(definition, SettingsPass::Second, context, settings, run);
        return *this;
    }

    // The message of the pass that refused; empty when both passes went through.
    std::wstring Problem() const {
        if (first.problem)
            return first.problem->message;
        return second.problem ? second.problem->message : std::wstring();
    }
};

} // namespace zev::test
