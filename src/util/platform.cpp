#include <util/platform.h>

#include <unistd.h>

#include <chrono>

namespace Zq {

unsigned long get_process_id()
{
    return getpid();
}

unsigned long get_thread_id()
{
    return gettid();
}

LongInt get_cur_time_millisec()
{
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
}

std::tm *localtime_safe(const std::time_t *seconds, std::tm *local)
{
    return seconds && local && *seconds >= 0 ? localtime_r(seconds, local) : nullptr;
}

} // namespace Zq
