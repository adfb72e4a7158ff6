/*
 * Step and percent arithmetic shared by both progress displays; it touches no windows.
 */
#include "ui/progress_steps.h"

#include <cmath>
#include <cstdlib>

namespace zev::ui {

int ThemedBarStep(int value, int max) {
    // 95 becomes 100, then 100 stays 100 because 105 exceeds max.
    return value + kProgressStep <= max ? value + kProgressStep : value;
}

void SelfDrawnBarStep(SelfDrawnBar& bar) {
    // 95 plus 5 reaches 100 and turns the step to -5, so the next step gives 95.
    bar.value += bar.step;
    if (bar.value >= bar.max)
        bar.step = -std::abs(bar.step);
    else if (bar.value <= bar.min)
        bar.step = std::abs(bar.step);
}

int ProgressPercent(int value, int min, int max) {
    if (max <= min)
        return 0;
    // 50 between 0 and 100 gives 50.0, which rounds to 50; results outside 0..100 are clamped
    // below.
    const double share = static_cast<double>(value - min) / (max - min) * 100.0;
    const long rounded = std::lround(share);
    return rounded < 0 ? 0 : rounded > 100 ? 100 : static_cast<int>(rounded);
}

std::wstring PercentText(int percent) {
    return std::to_wstring(percent) + L"%";
}

} // namespace zev::ui
