#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/registry_root.h"

namespace zev {

// A FILE test: a path, optionally an operator and a version.
enum class VersionTest { Exists, Equal, AtLeast, AtMost, NotEqual };
struct FileTest {
    std::wstring path;
    VersionTest test = VersionTest::Exists;
    std::wstring version;
};
// Operators are looked for in the order ">=", "=>", "<=", "=<", "!=", and "=" only when none of those is
// there; the path is the text before the operator, the version the text after it.
FileTest ParseFileTest(const std::wstring& entry);

// Whether a file's version passes the test (dotted-number comparison).
bool VersionPasses(VersionTest test, const std::wstring& actual, const std::wstring& required);

// The log text of a version test's outcome.
std::wstring FileVersionLogText(bool passed, const std::wstring& path, VersionTest test,
                                const std::wstring& actual, const std::wstring& required);

// A path with two "*": the part before the first is the folder prefix, the part between them a fragment
// a name must contain, the part after the second a suffix.
struct WildcardPath {
    std::wstring prefix;
    std::wstring fragment;
    std::wstring suffix;
};
std::optional<WildcardPath> SplitWildcard(const std::wstring& path);
// The path the wildcard names among the names listed for prefix + "*" + suffix: the last name in name
// order that contains the fragment, in the prefix's folder; the path as written when none does.
std::wstring ResolveWildcard(const std::wstring& path, const WildcardPath& wildcard,
                             std::vector<std::wstring> names);

// A REGISTRY test's key split at its root: "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER",
// "HKEY_CLASSES_ROOT", "HKEY_USERS", looked for in this order, the last one found winning; a key without
// one lies under HKEY_LOCAL_MACHINE.
struct PrerequisiteKey {
    RegistryRoot root = RegistryRoot::LocalMachine;
    std::wstring rootName = L"HKEY_LOCAL_MACHINE";
    std::wstring subKey;
};
PrerequisiteKey SplitPrerequisiteKey(const std::wstring& key);

// A registry value's content against a condition (">=", "<=", "=>", "=<", "!=", "=", or a text that
// means "="). Numbers and the other characters of both texts are compared apart.
enum class ConditionTest { Equal, AtLeast, AtMost, NotEqual };
struct RegistryCondition {
    ConditionTest test = ConditionTest::Equal;
    std::wstring expected;
};
RegistryCondition ParseRegistryCondition(const std::wstring& condition);
bool ConditionPasses(const RegistryCondition& condition, const std::wstring& actual);
std::wstring RegistryConditionLogText(bool passed, const std::wstring& valueName, const std::wstring& entry,
                                      const std::wstring& actual, const RegistryCondition& condition);

// The keys an "[ORGREATER]" key test tries, in order: the marked component's number and the numbers
// above it. Empty when the subkey carries no marker.
struct OrGreaterRange {
    std::vector<std::wstring> candidates; // subkeys below the root
};
std::optional<OrGreaterRange> OrGreaterCandidates(const std::wstring& subKey);

// A check program's command split into the program and its arguments. A quoted program ends at its
// closing quote; otherwise it ends with the first of ".EXE", ".COM", ".BAT", ".PIF" that occurs (looked
// for in that order), else at the last three-letter extension followed by a blank, else with the command.
struct ProgramCommand {
    std::wstring program;
    std::wstring arguments;
};
ProgramCommand SplitProgramCommand(const std::wstring& command);

} // namespace zev
