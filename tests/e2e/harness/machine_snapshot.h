#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "core/registry_view.h"

namespace zev::test {

// What the machine holds under some folders and registry keys: every file with its bytes and
// attributes, every key and every value with its type and data.
struct MachineSnapshot {
    std::map<std::wstring, std::string> entries;
};

struct RegistryArea {
    HKEY root;
    std::wstring rootName;
    std::wstring path;
    RegistryView view;
};

// The folders shortcuts go to, for the current user and all users.
std::vector<std::wstring> ShortcutFolders();
// HKLM\Software in both views and HKCU\Software.
std::vector<RegistryArea> SoftwareKeys();

MachineSnapshot TakeSnapshot(const std::vector<std::wstring>& folders, const std::vector<RegistryArea>& areas);

// Entries added, removed or changed, one line each (empty when the two are the same).
std::vector<std::wstring> Differences(const MachineSnapshot& before, const MachineSnapshot& after);

} // namespace zev::test
