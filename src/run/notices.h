#pragma once

#include <string>

#include "run/setup.h"
#include "run/user_interface.h"

namespace zev {

// Whether this run may show anything at all: a silent run never does.
bool MayShowWindows(const Setup& setup);

// Shows the notice dialog with TheCaptionLine (and TheCaptionFrmCapt), unless the run is silent.
NoticeResult ShowNotice(Setup& setup, bool showKeepLogBox = false);

// Ends the run with `code`: the notice shows `text`, or a silent run writes `silentReason` (the text
// itself when empty) to the return-error file.
[[noreturn]] void Refuse(Setup& setup, int code, const std::wstring& text,
                         const std::wstring& silentReason = {});

// As Refuse, with a message box titled `title` instead of the notice dialog.
[[noreturn]] void RefuseWithMessageBox(Setup& setup, int code, const std::wstring& text,
                                       const std::wstring& title);

// A warning that does not stop the run: the notice dialog, or in a silent run a line of the log.
void Warn(Setup& setup, const std::wstring& text);

// A message box with an OK button, unless the run is silent.
void ShowMessageBox(Setup& setup, const std::wstring& text, const std::wstring& title);

} // namespace zev
