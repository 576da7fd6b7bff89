#pragma once

#include <util/date_time.h>

#include <ctime>
#include <optional>

namespace Zq {

/// The local time at `seconds` since the epoch; nothing where localtime_safe() fails.
/// @throws std::out_of_range beyond the calendar's last year.
std::optional<DateTime> local_date_time(std::time_t seconds);

} // namespace Zq
