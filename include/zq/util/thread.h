#pragma once

#include <util/errors.h>
#include <util/non_copyable.h>

#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>

#include <atomic>
#include <memory>

namespace boost {
class thread;
}

namespace Zq {

/// A lock that is not recursive. Prefer ScopedLock to calling lock() and unlock().
class ZQUTIL_API Mutex : NonCopyable {
public:
    Mutex() = default;

    void lock();
    /// Releases what lock() took; does nothing if it took nothing. So does the destructor.
    void unlock();

private:
    friend class ScopedLock;

    boost::mutex mutex_;
    boost::unique_lock<boost::mutex> kept_;
};

/// Holds a Mutex for its own lifetime.
class ZQUTIL_API ScopedLock : NonCopyable {
public:
    explicit ScopedLock(Mutex &mutex) : mutex_(&mutex), lock_(mutex.mutex_) {}

private:
    friend class Condition;

    Mutex *mutex_;
    boost::unique_lock<boost::mutex> lock_;
};

/// A condition variable that is bound to one Mutex.
class ZQUTIL_API Condition : NonCopyable {
public:
    explicit Condition(Mutex &mutex) : mutex_(&mutex) {}

    /// Releases the lock until notified, or for at most `milliseconds` (-1: no limit), and returns
    /// false on timeout. It may wake for no reason, so the caller tests its condition again.
    /// @throws RunTimeError for a lock of another mutex, and for a timeout below -1.
    bool wait(ScopedLock &lock, long milliseconds = -1);

    void notify_one();
    void notify_all();

private:
    Mutex *mutex_;
    boost::condition_variable condition_;
};

/// A thread whose body is the subclass's on_run(). The object must outlive the running body: the
/// destructor does not join it.
class ZQUTIL_API Thread {
public:
    Thread();
    /// These copy the flags and take the platform thread away from `other`.
    Thread(Thread &other);
    Thread &operator=(Thread &other);
    virtual ~Thread();

    /// A thread that was started before and not joined goes on detached.
    void start();
    /// Joins the started thread, if there is one.
    void wait();

    /// Asks the body to stop, which it learns by polling is_terminating(). Safe from any thread.
    void terminate() { terminating_ = true; }
    /// Whether on_run() has returned. Safe from any thread.
    bool finished() const { return finished_; }

protected:
    bool is_terminating() const { return terminating_; }

private:
    friend struct ThreadCallable;

    struct Detach {
        void operator()(boost::thread *thread) const noexcept;
    };

    virtual void on_run() = 0;

    std::atomic<bool> terminating_{false};
    std::atomic<bool> finished_{false};
    std::unique_ptr<boost::thread, Detach> thread_;
};

/// What a started platform thread runs: the Thread's body, after which it marks it finished.
struct ZQUTIL_API ThreadCallable {
    explicit ThreadCallable(Thread *thread) : thread_(thread) {}
    void operator()() const;

    Thread *thread_;
};

} // namespace Zq
