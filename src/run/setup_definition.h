#pragma once

#include <array>
#include <string>
#include <vector>

namespace zev {

// The areas of a definition: sections between tag lines, and the three message blocks.
enum class Area {
    ProgramInfo,
    PublisherInfo,
    Gui,
    UpgradeFiles,
    Install,
    Links,
    Registry,
    UninstallFiles,
    UninstallRegistry,
    Disclaimer,
    Miscellaneous,
    RunPrograms,
    UninstallRunPrograms,
    Prerequisites,
    Distribution,
    MsgOnStartup,
    MsgOnFolderChange,
    MsgOnSuccessEnd,
};
inline constexpr std::size_t kAreaCount = 18;

// Line numbers of an area's start and end tag lines; 0 when not found.
struct SectionBound {
    int start = 0;
    int end = 0;
};

// The definition's lines (numbered from 1) and where each area lies.
struct SetupDefinition {
    std::vector<std::wstring> lines; // line N at index N - 1
    std::array<SectionBound, kAreaCount> sections{};

    int LineCount() const { return static_cast<int>(lines.size()); }
    const std::wstring& Line(int number) const { return lines[static_cast<std::size_t>(number - 1)]; }
    std::wstring& Line(int number) { return lines[static_cast<std::size_t>(number - 1)]; }
    SectionBound Bounds(Area area) const { return sections[static_cast<std::size_t>(area)]; }

    // Content lines of a section (start + 1 to end - 1); empty when a tag is missing.
    struct Range {
        int first = 1;
        int last = 0;
    };
    Range SectionLines(Area area) const {
        const SectionBound bound = Bounds(area);
        if (bound.start == 0 || bound.end == 0)
            return {1, 0};
        return {bound.start + 1, bound.end - 1};
    }
};

} // namespace zev
