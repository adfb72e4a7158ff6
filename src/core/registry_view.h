#pragma once

namespace zev {

// The registry view a call uses: the 32-bit programs' view or the native 64-bit view.
enum class RegistryView { View32, View64 };

} // namespace zev
