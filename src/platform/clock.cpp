/*
 * Reads the local wall clock into a LocalDateTime, down to the second.
 */
#include "platform/clock.h"

#include <windows.h>

namespace zev::platform {

LocalDateTime LocalNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

} // namespace zev::platform
