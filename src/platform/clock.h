#pragma once

#include "core/local_date_time.h"

namespace zev::platform {

// The computer's local date and time now.
LocalDateTime LocalNow();

} // namespace zev::platform
