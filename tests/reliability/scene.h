#pragma once

// What the reliability cases share: where they look, how they undo an install, how they count what
// was left behind.
#include <string>
#include <utility>
#include <vector>

#include "harness/machine_snapshot.h"

namespace zev::test {

// The shortcut folders and the case's own folders: where an install may leave something.
std::vector<std::wstring> Places(const std::vector<std::wstring>& roots);

// Runs that command to its end and waits until `folder` is gone (the uninstaller deletes itself after
// it ended). False, with a test failure, when there is no command or it does not end with 0.
bool UninstallQuietly(const std::wstring& nameAndVersion, const std::wstring& folder);

// The machine before an install of the shared scene: the file `outside` with the user's bytes (`original`),
// under HKCU\`userKey` a value the install changes ("Text") and one it deletes ("Doomed"), and the gated
// component's registration key there but empty (other tests register a component of the same name).
void SetTheScene(const std::wstring& root, const std::wstring& outside, const std::wstring& userKey,
                 const char* original);

// Every difference from `before` is a test failure; returns how many there were.
int ReportLeftovers(const MachineSnapshot& before, const std::vector<std::wstring>& places);

} // namespace zev::test
