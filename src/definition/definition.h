#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/setup_definition.h"

namespace zev {

struct AreaTags {
    std::wstring_view start;
    std::wstring_view end;
};
AreaTags TagsOf(Area area);

// Where the definition comes from.
enum class DefinitionSource { File, Resource, None };

// The choice between a "ZEVset.dat" in the current folder (`file`) and the built-in definition
// (`resource`). An external file wins where the package builder is installed (`builderKey`); elsewhere
// a program with a built-in definition uses the file only with "/PS", one without only beside the
// flag file.
DefinitionSource ChooseDefinitionSource(bool file, bool resource, bool builderKey, bool patchSwitch,
                                        bool flagFile);

// The most lines a definition may have (their count is a 16-bit number).
inline constexpr std::size_t kMaxDefinitionLines = 32767;

// Lines of resource text: split at line feeds, each without the character before its line feed;
// text after the last line feed is not taken.
std::vector<std::wstring> SplitResourceText(std::wstring_view text);

// Lines of a text file: a line ends at a carriage return or a carriage return and line feed.
std::vector<std::wstring> SplitFileText(std::wstring_view text);

// The resource bytes as text: cut before the first NUL.
std::string_view ResourceTextBytes(std::string_view bytes);

bool IsEnciphered(const std::vector<std::wstring>& lines);

// Deciphers an enciphered definition in place (line 1 becomes empty); plain ones stay as they are.
void DecipherDefinition(std::vector<std::wstring>& lines);

// Finds every area's tag lines; false when <PROGRAMINFO> or <INSTALL> lacks a tag.
bool FindSections(SetupDefinition& definition);

inline constexpr wchar_t kMissingSectionsMessage[] =
    L"Setup Error: The Setup definition file is missing the <PROGRAMINFO> and/or <INSTALL> sections.  Setup "
    L"aborted.";

// The text of every definition line joined with CR LF, as the diagnostic copy writes it.
std::wstring DiagnosticCopyText(const std::vector<std::wstring>& lines);

} // namespace zev
