#pragma once

namespace zev {

// The registry roots that statements and the registration name.
enum class RegistryRoot { LocalMachine, CurrentUser, ClassesRoot, Users };

} // namespace zev
