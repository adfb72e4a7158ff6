/*
 * Does calendar arithmetic on LocalDateTime by mapping its fields onto the system clock's day and
 * second counts with no time zone. The calendar then handles month and year ends, and
 * daylight-saving shifts are never counted. For example, 23:30 plus 45 minutes gives 00:15 on the
 * following day.
 */
#include "core/local_date_time.h"

#include <chrono>

namespace zev {

namespace {

std::chrono::sys_seconds ToClock(const LocalDateTime& t) {
    using namespace std::chrono;
    const sys_days days{year{t.year} / month{static_cast<unsigned>(t.month)} /
                        day{static_cast<unsigned>(t.day)}};
    return days + hours{t.hour} + minutes{t.minute} + seconds{t.second};
}

LocalDateTime FromClock(std::chrono::sys_seconds clock) {
    using namespace std::chrono;
    // floor, unlike a plain cast, keeps times before the epoch on the right day, so the remainder
    // always runs from 0 to 86399 seconds.
    const sys_days days = floor<std::chrono::days>(clock);
    const year_month_day date{days};
    const hh_mm_ss<seconds> time{clock - days};
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count())};
}

} // namespace

LocalDateTime AddMinutes(const LocalDateTime& time, long long minutes) {
    return FromClock(ToClock(time) + std::chrono::minutes{minutes});
}

long long SecondsBetween(const LocalDateTime& from, const LocalDateTime& to) {
    return (ToClock(to) - ToClock(from)).count();
}

} // namespace zev
