/*
 * Switches the registry view stored in setup.run.CurrentRegistryView: the two setters write it,
 * and the selectors choose between them from package settings, system bitness or a statement's
 * flag.
 */
#include "run/registry_views.h"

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

void SelectStatementDefaultView(Setup& setup) {
    const Settings& s = setup.settings;
    if (s.INSTALLAS64BIT && s.PROCESSREGISTRYAS64BIT && setup.system.Is64BitWindows)
        RegistryView64(setup);
    else
        RegistryView32(setup);
}

// Flag 64 on 32-bit Windows gets the 32-bit view; any flag other than 32 or 64 takes the default
// view.
RegistryView SelectStatementView(Setup& setup, int viewFlag) {
    if (viewFlag == 64 && setup.system.Is64BitWindows)
        RegistryView64(setup);
    else if (viewFlag == 64 || viewFlag == 32)
        RegistryView32(setup);
    else
        SelectStatementDefaultView(setup);
    return setup.run.CurrentRegistryView;
}

} // namespace zev
