#pragma once

namespace zev {

// Background colour of the welcome splash while it fades.
struct FadeColour {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// One fade step (every 100 ms). Returns true when the fade has ended (after the eleventh step).
inline bool FadeStep(FadeColour& colour) {
    if (colour.red == 0 && colour.green == 0 && colour.blue == 0)
        colour = {231, 228, 215};
    if (colour.red > 110)
        colour.red -= 15;
    if (colour.green >= 160)
        colour.green -= 10;
    if (colour.blue > 214)
        colour.blue += 2;
    return colour.red <= 110 && colour.green < 160 && colour.blue > 236;
}

// Point size of the welcome labels for a caption of `length` characters; 0 keeps the designed size.
inline int WelcomeFontPoints(int languageBase, int length) {
    if (languageBase >= 701 || length <= 23)
        return 0;
    if (length > 31)
        return 16;
    if (length >= 28)
        return 18;
    return 20;
}

} // namespace zev
