/*
 * Builds a copy of a control's font with the character set, face and optional size that
 * FontForLanguage gives for a language, then installs it on a control and hands ownership to a
 * holder the caller keeps.
 */
#include "ui/language_font.h"

#include <cmath>
#include <cwchar>

#include "run/language.h"

namespace zev::ui {

platform::UniqueGdiObject MakeLanguageFont(HFONT base, double points, int languageBase) {
    LOGFONTW font{};
    // With no base font, or one that cannot be read, the default GUI font's description is the
    // starting point.
    if (!base || GetObjectW(base, sizeof font, &font) == 0)
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    const zev::LanguageFont language = FontForLanguage(languageBase);
    font.lfCharSet = static_cast<BYTE>(language.charset);
    if (!language.faceName.empty()) {
        std::wcsncpy(font.lfFaceName, language.faceName.c_str(), LF_FACESIZE - 1);
        font.lfFaceName[LF_FACESIZE - 1] = L'\0';
    }
    if (language.setSize && points > 0) {
        HDC screen = GetDC(nullptr);
        // Points become pixels, and a negative height asks for character height: 9 points at 96
        // dpi gives -lround(12.0) = -12.
        font.lfHeight = -static_cast<LONG>(std::lround(points * GetDeviceCaps(screen, LOGPIXELSY) / 72.0));
        ReleaseDC(nullptr, screen);
    }
    return platform::UniqueGdiObject(CreateFontIndirectW(&font));
}

bool ApplyLanguageFont(HWND control, double points, int languageBase, platform::UniqueGdiObject& holder) {
    auto current = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    platform::UniqueGdiObject font = MakeLanguageFont(current, points, languageBase);
    if (!font)
        return false;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    // Assigned after WM_SETFONT, so the font the holder had before is released only once the
    // control has the new one.
    holder = std::move(font);
    return true;
}

} // namespace zev::ui
