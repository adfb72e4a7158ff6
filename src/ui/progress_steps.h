#pragma once

#include <string>

namespace zev::ui {

// The bar counts in fixed steps of 5 out of 100, not in proportion to the work: every step of the
// install adds one.
inline constexpr int kProgressMax = 100;
inline constexpr int kProgressStep = 5;

// The system's bar: a step adds 5 while that stays within the maximum; at 100 further steps change
// nothing.
int ThemedBarStep(int value, int max = kProgressMax);

// The self-drawn bar: a step adds `step`; at the maximum the step turns negative and at the minimum
// positive again, so that a long install runs the bar down and up again instead of stopping.
struct SelfDrawnBar {
    int min = 0;
    int max = kProgressMax;
    int value = 0;
    int step = kProgressStep;
};
void SelfDrawnBarStep(SelfDrawnBar& bar);

// The share of the way from `min` to `max`, rounded, limited to 0..100.
int ProgressPercent(int value, int min = 0, int max = kProgressMax);

// "n%".
std::wstring PercentText(int percent);

} // namespace zev::ui
