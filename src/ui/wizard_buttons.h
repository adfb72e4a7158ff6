#pragma once

#include <windows.h>

namespace zev::ui {

// The wizard's buttons, drawn by the wizard: picture buttons (WIZARD1), the same in the XP button look
// (WIZARD2), text buttons with or without a small picture (the WIZARD3 family), and the "Change" link.
// They stay real buttons, so the keyboard, the mouse and a BM_CLICK from another process press them
// alike.
enum class ButtonLook { Picture, XpPicture, TextWithPicture, Text, Link };
enum class ButtonGlyph { None, Next, Back, Cancel, Ok };

// Follows the mouse over the button, so that it can be drawn "hot"; the link also shows the hand.
void TrackHot(HWND button, bool hand);
bool IsHot(HWND button);

void DrawWizardButton(const DRAWITEMSTRUCT& item, ButtonLook look, ButtonGlyph glyph, HFONT font,
                      COLORREF background);

} // namespace zev::ui
