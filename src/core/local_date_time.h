#pragma once

namespace zev {

// A local date and time, as the clock of the computer shows it.
struct LocalDateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The date and time `minutes` later (or earlier), across midnights, month and year ends.
LocalDateTime AddMinutes(const LocalDateTime& time, long long minutes);

// Seconds from `from` to `to`.
long long SecondsBetween(const LocalDateTime& from, const LocalDateTime& to);

} // namespace zev
