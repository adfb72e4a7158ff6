#pragma once

#include <windows.h>

#include <string>

#include "run/user_interface.h"

namespace zev::ui {

// Shows the dialog modally over `owner` (may be null) and returns the state of its boxes. With the
// restart box shown and left unticked, the computer is restarted when the dialog closes.
NoticeResult Notice1(HWND owner, const NoticeRequest& request);

} // namespace zev::ui
