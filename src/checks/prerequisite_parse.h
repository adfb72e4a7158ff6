#pragma once

#include <functional>
#include <optional>
#include <string>

#include "run/prerequisite.h"
#include "run/settings.h"

namespace zev {

// A prerequisite may list at most this many entries of one kind; the evaluation reads the first 18.
inline constexpr std::size_t kPrerequisiteListCapacity = 20;
inline constexpr std::size_t kPrerequisiteEntriesEvaluated = 18;

struct PrerequisiteParse {
    Prerequisite prerequisite;
    std::wstring error; // a fault of the definition, shown as it is; empty when the block was read
};

// Reads one CUSTOMPREREQUISITE block. `matchesOs` answers whether the running Windows matches an
// IFCONDITION list (its "OS-" prefixes removed); the key lines of a part whose condition does not match
// are ignored.
PrerequisiteParse ParsePrerequisiteBlock(const PrerequisiteBlock& block,
                                         const std::function<bool(const std::wstring&)>& matchesOs);

// A REGISTRY line's value: key, then optionally "<VALUE>" name, "<TYPE>" type and "<IF>" condition.
PrerequisiteRegistryTest ParseRegistryTest(const std::wstring& value);

} // namespace zev
