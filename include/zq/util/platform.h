#pragma once

#include <util/export.h>
#include <util/string_type.h>

#include <ctime>

namespace Zq {

ZQUTIL_API unsigned long get_process_id();

/// The kernel's number for the calling thread, as a debugger or `top` shows it.
ZQUTIL_API unsigned long get_thread_id();

/// Milliseconds since the epoch.
ZQUTIL_API LongInt get_cur_time_millisec();

/// Fills `local` from seconds since the epoch and returns it. Returns null if either pointer is
/// null, or the time is before the epoch or beyond the platform's range. Safe from any thread.
ZQUTIL_API std::tm *localtime_safe(const std::time_t *seconds, std::tm *local);

} // namespace Zq
