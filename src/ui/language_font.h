#pragma once

#include <windows.h>

#include "platform/handles.h"

namespace zev::ui {

// A font like `base` with the character set, face name and (when the language asks for it) size that
// the language's texts need; `points` 0 keeps the base font's size. Empty when creating it failed.
platform::UniqueGdiObject MakeLanguageFont(HFONT base, double points, int languageBase);

// Gives a control its language font; the window that owns the control keeps `holder` alive.
bool ApplyLanguageFont(HWND control, double points, int languageBase, platform::UniqueGdiObject& holder);

} // namespace zev::ui
