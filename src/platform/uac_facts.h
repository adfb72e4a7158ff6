#pragma once

namespace zev::platform {

// The EnableLUA policy of the machine: 0 off, 1 on, 2 when the key or the value cannot be read.
int EnableLuaPolicy();

// The shell's is-user-an-administrator answer: 1 yes, 0 no, 2 when the call is missing or failed.
int ShellUserIsAdmin();

} // namespace zev::platform
