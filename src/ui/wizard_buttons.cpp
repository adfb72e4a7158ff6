/*
 * Paints the wizard's owner-drawn buttons and tracks which one the mouse is over. TrackHot
 * subclasses a button with HotProcedure, which keeps a window property while the pointer is inside
 * and repaints on entering and on leaving. DrawWizardButton reads that property through IsHot when
 * the button is drawn and chooses colours from it. The link look draws only coloured text; the
 * other looks draw a gradient face, a frame, an optional picture and a centred caption.
 */
#include "ui/wizard_buttons.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "platform/handles.h"
#include "ui/window_support.h"

namespace zev::ui {

namespace {

constexpr wchar_t kHotProperty[] = L"ZEVHot";
constexpr wchar_t kHandProperty[] = L"ZEVHand";
// HotProcedure always uses this one identifier. A second TrackHot on the same button therefore
// updates the existing subclass instead of adding another, and the removal finds it.
constexpr UINT_PTR kSubclassId = 1;
constexpr COLORREF kLinkBlue = RGB(0, 0, 0xFF);
constexpr COLORREF kLinkPurple = RGB(0xC0, 0, 0xC0);

LRESULT CALLBACK HotProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    return Guarded(window, message, wParam, lParam, [&]() -> LRESULT {
        switch (message) {
        case WM_MOUSEMOVE:
            // Only the first move after entering sets the property and asks for WM_MOUSELEAVE, so
            // ordinary moves cause no repaint. Leave tracking ends after each leave, so it is
            // requested again on the next entry.
            if (!GetPropW(window, kHotProperty)) {
                SetPropW(window, kHotProperty, reinterpret_cast<HANDLE>(1));
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
                TrackMouseEvent(&track);
                InvalidateRect(window, nullptr, FALSE);
            }
            break;
        case WM_MOUSELEAVE:
            RemovePropW(window, kHotProperty);
            InvalidateRect(window, nullptr, FALSE);
            break;
        case WM_SETCURSOR:
            if (GetPropW(window, kHandProperty)) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
            break;
        // The properties and the subclass are removed as the window goes away, and the message
        // still reaches the default procedure afterwards.
        case WM_NCDESTROY:
            RemovePropW(window, kHotProperty);
            RemovePropW(window, kHandProperty);
            RemoveWindowSubclass(window, HotProcedure, kSubclassId);
            break;
        default:
            break;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    });
}

void Gradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom) {
    // TRIVERTEX channels are 16-bit, so each 8-bit channel is moved into the high byte; for
    // example, 0xFF becomes 0xFF00.
    TRIVERTEX vertices[2] = {
        {rect.left, rect.top, static_cast<COLOR16>(GetRValue(top) << 8),
         static_cast<COLOR16>(GetGValue(top) << 8), static_cast<COLOR16>(GetBValue(top) << 8), 0},
        {rect.right, rect.bottom, static_cast<COLOR16>(GetRValue(bottom) << 8),
         static_cast<COLOR16>(GetGValue(bottom) << 8), static_cast<COLOR16>(GetBValue(bottom) << 8), 0},
    };
    // Vertices 0 and 1 are the rectangle's upper-left and lower-right corners. The vertical mode
    // blends from the top colour down to the bottom one.
    GRADIENT_RECT band{0, 1};
    GradientFill(dc, vertices, 2, &band, 1, GRADIENT_FILL_RECT_V);
}

void Frame(HDC dc, const RECT& rect, COLORREF colour, int round) {
    platform::UniqueGdiObject pen(CreatePen(PS_SOLID, 1, colour));
    HGDIOBJ oldPen = SelectObject(dc, pen.get());
    // The null brush leaves the inside unpainted, so the gradient drawn just before shows through.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, round, round);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

// The small picture of a button: an arrow, a cross or a tick in a square of `size` at `left`, `top`.
void DrawGlyph(HDC dc, ButtonGlyph glyph, int left, int top, int size, COLORREF colour) {
    if (glyph == ButtonGlyph::None || size <= 0)
        return;
    const int s = size;
    platform::UniqueGdiObject pen(CreatePen(PS_SOLID, std::max(2, s / 7), colour));
    platform::UniqueGdiObject brush(CreateSolidBrush(colour));
    HGDIOBJ oldPen = SelectObject(dc, pen.get());
    HGDIOBJ oldBrush = SelectObject(dc, brush.get());
    const int cy = top + s / 2;
    switch (glyph) {
    case ButtonGlyph::Next:
    case ButtonGlyph::Back: {
        const bool right = glyph == ButtonGlyph::Next;
        const int tip = right ? left + s : left;
        // The two directions mirror each other so both heads have the same length at odd sizes.
        // With s = 15, Next has its base at left + 7, 8 short of its tip at left + 15, and Back
        // has its base at left + 8, 8 past its tip at left.
        const int base = right ? left + s / 2 : left + s - s / 2;
        const int tail = right ? left : left + s;
        MoveToEx(dc, tail, cy, nullptr);
        LineTo(dc, base, cy);
        const POINT head[3] = {{tip, cy}, {base, top + s / 6}, {base, top + s - s / 6}};
        Polygon(dc, head, 3);
        break;
    }
    case ButtonGlyph::Cancel:
        // Two crossing diagonals, each inset by a fifth of the square on every side.
        MoveToEx(dc, left + s / 5, top + s / 5, nullptr);
        LineTo(dc, left + s - s / 5, top + s - s / 5);
        MoveToEx(dc, left + s - s / 5, top + s / 5, nullptr);
        LineTo(dc, left + s / 5, top + s - s / 5);
        break;
    case ButtonGlyph::Ok:
        // A tick: down from the left middle to near the bottom, then up to near the top right.
        MoveToEx(dc, left + s / 8, cy, nullptr);
        LineTo(dc, left + s * 2 / 5, top + s - s / 5);
        LineTo(dc, left + s - s / 8, top + s / 6);
        break;
    case ButtonGlyph::None:
        break;
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

COLORREF GlyphColour(ButtonGlyph glyph, bool enabled) {
    // A disabled button's picture is grey whatever its kind. When enabled, Next, Back and any
    // other glyph share the blue.
    if (!enabled)
        return GetSysColor(COLOR_GRAYTEXT);
    switch (glyph) {
    case ButtonGlyph::Cancel:
        return RGB(0xC0, 0x30, 0x20);
    case ButtonGlyph::Ok:
        return RGB(0x20, 0x90, 0x30);
    default:
        return RGB(0x10, 0x60, 0xB0);
    }
}

} // namespace

void TrackHot(HWND button, bool hand) {
    if (!button)
        return;
    // The hand is only ever added here, so a later call with false leaves an earlier hand in
    // place.
    if (hand)
        SetPropW(button, kHandProperty, reinterpret_cast<HANDLE>(1));
    SetWindowSubclass(button, HotProcedure, kSubclassId, 0);
}

bool IsHot(HWND button) {
    return GetPropW(button, kHotProperty) != nullptr;
}

void DrawWizardButton(const DRAWITEMSTRUCT& item, ButtonLook look, ButtonGlyph glyph, HFONT font,
                      COLORREF background) {
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    const bool enabled = !(item.itemState & ODS_DISABLED);
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    // ODS_NOFOCUSRECT is set while keyboard cues are hidden, so the focus outline appears only
    // after the keyboard has been used.
    const bool focused = (item.itemState & ODS_FOCUS) != 0 && !(item.itemState & ODS_NOFOCUSRECT);
    // A disabled button never looks hot, even when the pointer is over it.
    const bool hot = enabled && IsHot(item.hwndItem);
    const std::wstring text = WindowText(item.hwndItem);

    platform::UniqueGdiObject back(CreateSolidBrush(background));
    // The whole item is first filled with the given background, so the corners outside the rounded
    // frame show that colour.
    FillRect(dc, &rect, static_cast<HBRUSH>(back.get()));
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);

    if (look == ButtonLook::Link) {
        SetTextColor(dc, hot ? kLinkPurple : kLinkBlue);
        RECT box = rect;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (focused) {
            RECT measured = rect;
            // A second, measuring pass gives the text's width, so the focus outline hugs the
            // words. It keeps the item's height less one pixel on each side.
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_CALCRECT);
            measured.bottom = rect.bottom - 1;
            measured.top = rect.top + 1;
            DrawFocusRect(dc, &measured);
        }
        SelectObject(dc, oldFont);
        return;
    }

    RECT face = rect;
    InflateRect(&face, -1, -1);
    switch (look) {
    case ButtonLook::Picture:
        Gradient(dc, face, pressed ? RGB(0xD8, 0xD8, 0xD8) : RGB(0xFF, 0xFF, 0xFF),
                 pressed ? RGB(0xF4, 0xF4, 0xF4) : RGB(0xDC, 0xE2, 0xEA));
        Frame(dc, face, hot ? RGB(0x10, 0x60, 0xB0) : RGB(0x90, 0x98, 0xA4), 8);
        break;
    case ButtonLook::XpPicture:
        Gradient(dc, face, pressed ? RGB(0xE2, 0xE2, 0xDA) : RGB(0xFF, 0xFF, 0xFF),
                 pressed ? RGB(0xF2, 0xF1, 0xEE) : RGB(0xEC, 0xEB, 0xE6));
        if (hot) {
            RECT glow = face;
            InflateRect(&glow, -1, -1);
            Frame(dc, glow, RGB(0xF8, 0xB3, 0x30), 6);
        }
        Frame(dc, face, enabled ? RGB(0x00, 0x3C, 0x74) : RGB(0xC9, 0xC7, 0xBA), 6);
        break;
    case ButtonLook::TextWithPicture:
    case ButtonLook::Text:
        if (hot || pressed) {
            Gradient(dc, face, pressed ? RGB(0xC4, 0xE0, 0xFC) : RGB(0xEA, 0xF4, 0xFE),
                     pressed ? RGB(0xD8, 0xEA, 0xFC) : RGB(0xD4, 0xE8, 0xFC));
            Frame(dc, face, RGB(0x3C, 0x7F, 0xB1), 4);
        } else {
            Gradient(dc, face, RGB(0xF6, 0xF6, 0xF6), RGB(0xE2, 0xE2, 0xE2));
            Frame(dc, face, enabled ? RGB(0x70, 0x70, 0x70) : RGB(0xB0, 0xB0, 0xB0), 4);
        }
        break;
    case ButtonLook::Link:
        break;
    }

    // Picture and text side by side, centred.
    const bool withGlyph = look != ButtonLook::Text && glyph != ButtonGlyph::None;
    const int height = face.bottom - face.top;
    // For example, a 75 × 23 face with a 30-pixel caption gives glyphSize = max(8, 9) = 9, gap 4,
    // total 43 and left = face.left + 16, or one more when pressed.
    const int glyphSize = withGlyph ? std::max(8, height * 2 / 5) : 0;
    RECT measured{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
    const int gap = withGlyph && !text.empty() ? glyphSize / 2 : 0;
    const int total = glyphSize + gap + (measured.right - measured.left);
    int left = face.left + (face.right - face.left - total) / 2 + (pressed ? 1 : 0);
    // Pressing moves the content down and right by one pixel; the rightward pixel is already
    // included in left.
    const int shift = pressed ? 1 : 0;
    // The forward arrow stands after the word, the others before it.
    const bool glyphAfter = glyph == ButtonGlyph::Next;
    RECT textBox{glyphAfter ? left : left + glyphSize + gap, face.top + shift,
                 (glyphAfter ? left : left + glyphSize + gap) + (measured.right - measured.left) + 1,
                 face.bottom + shift};
    if (withGlyph) {
        // After the text, the picture starts one gap past textBox.right, and that edge already
        // includes the extra pixel added to the text box's width.
        const int glyphLeft = glyphAfter ? textBox.right + gap : left;
        DrawGlyph(dc, glyph, glyphLeft, face.top + (height - glyphSize) / 2 + shift, glyphSize,
                  GlyphColour(glyph, enabled));
    }
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textBox,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (focused) {
        RECT focus = face;
        // The outline sits three pixels inside the face, which keeps it clear of the frame.
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
    SelectObject(dc, oldFont);
}

} // namespace zev::ui
