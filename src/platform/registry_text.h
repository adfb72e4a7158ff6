#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/registry_root.h"
#include "core/registry_view.h"

namespace zev::platform {

// Registry reads by root name, for callers that compare what they find with a text.

bool RegistryKeyPresent(RegistryRoot root, std::wstring_view subKey, RegistryView view);

struct RegistryTextRead {
    std::optional<std::wstring> text; // strings up to their first NUL, numbers in decimal, other kinds empty
    long code = 0;                    // the system's result code when the value cannot be read
};
RegistryTextRead ReadRegistryValueText(RegistryRoot root, std::wstring_view subKey, std::wstring_view name,
                                       RegistryView view);

} // namespace zev::platform
