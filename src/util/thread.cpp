#include <util/thread.h>

#include <boost/thread/thread_only.hpp>

#include <algorithm>

namespace Zq {

void Mutex::lock()
{
    kept_ = boost::unique_lock<boost::mutex>(mutex_);
}

void Mutex::unlock()
{
    // The next holder writes kept_, so it has to be empty before the mutex is free.
    const auto released = std::move(kept_);
}

bool Condition::wait(ScopedLock &lock, long milliseconds)
{
    if (lock.mutex_ != mutex_)
        throw RunTimeError("Mixing condition's mutexes");
    if (milliseconds < -1)
        throw RunTimeError("Negative timeout");
    if (milliseconds == -1) {
        condition_.wait(lock.lock_);
        return true;
    }
    // Much more than a century would overflow the deadline, which is kept in nanoseconds.
    constexpr LongInt CENTURY = 100LL * 365 * 24 * 3600 * 1000;
    const boost::posix_time::milliseconds timeout(std::min<LongInt>(milliseconds, CENTURY));
    return condition_.timed_wait(lock.lock_, timeout);
}

void Condition::notify_one()
{
    condition_.notify_one();
}

void Condition::notify_all()
{
    condition_.notify_all();
}

void Thread::Detach::operator()(boost::thread *thread) const noexcept
{
    thread->detach();
    delete thread;
}

Thread::Thread() = default;

Thread::Thread(Thread &other)
{
    *this = other;
}

Thread &Thread::operator=(Thread &other)
{
    terminating_ = other.terminating_.load();
    finished_ = other.finished_.load();
    thread_ = std::move(other.thread_);
    return *this;
}

Thread::~Thread() = default;

void Thread::start()
{
    thread_.reset(new boost::thread(ThreadCallable(this)));
}

void Thread::wait()
{
    if (thread_ && thread_->joinable())
        thread_->join();
}

void ThreadCallable::operator()() const
{
    thread_->on_run();
    thread_->finished_ = true;
}

} // namespace Zq
