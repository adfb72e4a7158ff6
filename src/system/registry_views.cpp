/*
 * Sets the run's current registry view. SelectRegistryView picks the 64-bit view only when both
 * INSTALLAS64BIT and Is64BitWindows hold.
 */
#include "system/registry_views.h"

namespace zev {

void RegistryView32(Setup& setup) {
    setup.run.CurrentRegistryView = RegistryView::View32;
}

void RegistryView64(Setup& setup) {
    setup.run.CurrentRegistryView = RegistryView::View64;
}

void SelectRegistryView(Setup& setup) {
    if (setup.settings.INSTALLAS64BIT && setup.system.Is64BitWindows)
        RegistryView64(setup);
    else
        RegistryView32(setup);
}

} // namespace zev
